/*
 * Finds the cheapest Huffman tables for a granule's quantized magnitudes, counts the bits and
 * writes the codes. Counting splits the lines from the top down into zeros, quadruples of 0 and 1,
 * and big values in three regions, and stores the split and the tables in the channel's coding.
 * Writing follows that coding without checking it, so mpaL3CountBits must have run on the same
 * lines first. Both use records that mpaL3InitHuffmanEncodeTables builds from lists of signed
 * pairs, with the sign bits already joined to the codes.
 */
#include "codecs/mpa/encoder/layer3_huffman.h"

#include "codecs/mpa/encoder/huffman_encoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace vek::mpa::encoder {
namespace {

// Tables up to this one are looked up by plainValue; those above it go through the functions that
// take linbits.
constexpr int kLastPlainTable = 15;
constexpr int kSecondEscapeFamily = 24;

/// region0_count and region1_count, by the number of long bands that the big values reach.
// clang-format off
constexpr std::array<std::array<uint8_t, 2>, kLongBands + 1> kRegionCounts{{
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {2, 3},
    {3, 4}, {3, 4}, {3, 4}, {4, 5}, {4, 5}, {4, 6}, {5, 6}, {5, 6}, {5, 7}, {6, 7}, {6, 7},
}};
// clang-format on

/// The tables that are tried for a region; a 0 ends the list. All that have no linbits are of one size.
using Candidates = std::array<int, 3>;

/// The first table from `table` on that can code `magnitude`.
int firstTableFor(int magnitude, int table) {
    // A table with n linbits reaches kEscapeMagnitude + 2^n - 1. The search has no end of its own,
    // so the magnitude must be within reach of some table.
    while (kEscapeMagnitude + (1 << kPairTables[table].linbits) <= magnitude)
        ++table;
    return table;
}

Candidates candidatesFor(int largest) {
    // Indexed by the largest magnitude; the last entry also serves those from 9 up to the escape.
    // An all-zero region does not get here, as mpaL3ChooseTable returns before.
    static constexpr std::array<Candidates, 9> kUpToEight{
        {{}, {1}, {2, 3}, {5, 6}, {7, 8, 9}, {7, 8, 9}, {10, 11, 12}, {10, 11, 12}, {13, 15}}};
    if (largest < kEscapeMagnitude)
        return kUpToEight[std::min(largest, 8)];
    return {firstTableFor(largest, kLastPlainTable), firstTableFor(largest, kSecondEscapeFamily)};
}

/// The value under which a table without linbits lists a pair of signed members.
int plainValue(const PairTable& table, int x, int y) {
    // For a side of 6, half is 8 and the value is 16 * x + y + 8. As y + 8 stays within 3 to 13,
    // no two pairs share a value; x = -1, y = 2 gives -6.
    const int half = static_cast<int>(std::bit_ceil(static_cast<unsigned>(table.side)));
    return 2 * half * x + y + half;
}

using PlainValues = std::array<int16_t, kGranuleLines / 2>;

void joinPairs(const PairTable& table, std::span<const int16_t> lines, PlainValues& values) {
    const int16_t* members = lines.data();
    for (size_t pair = 0; pair < lines.size() / 2; ++pair)
        values[pair] = static_cast<int16_t>(plainValue(table, members[2 * pair], members[2 * pair + 1]));
}

/// Appends the sign bit of a member that has one.
void appendSign(int member, uint32_t& code, int32_t& length) {
    const int present = member != 0;
    // A member of -3 turns the code 101 into 1011, and +3 into 1010. A zero leaves code and length
    // alone.
    code = code << present | (member < 0);
    length += present;
}

using CodeList = std::array<MpaHuffmanCodeEntry, (2 * kEscapeMagnitude + 1) * (2 * kEscapeMagnitude + 1)>;

/// Lists every pair of signed members, and returns their number.
int listCodes(const PairTable& table, CodeList& entries) {
    int count = 0;
    for (int x = 1 - table.side; x < table.side; ++x)
        for (int y = 1 - table.side; y < table.side; ++y) {
            // The code depends on the magnitudes alone, so the four sign variants of a pair differ
            // just in the appended bits. Their lengths are equal, which is why bits can be counted
            // from magnitudes.
            const HuffmanCode code = table.codes[std::abs(x) * table.side + std::abs(y)];
            MpaHuffmanCodeEntry& entry = entries[count++];
            entry = {table.linbits > 0 ? mpaHuffmanEscapeValue(x, y) : plainValue(table, x, y), code.code, code.length};
            appendSign(x, entry.code, entry.length);
            appendSign(y, entry.code, entry.length);
        }
    return count;
}

int quadrupleIndex(const int16_t* magnitudes) {
    return 8 * magnitudes[0] + 4 * magnitudes[1] + 2 * magnitudes[2] + magnitudes[3];
}

/// Finds the zeros at the top and the quadruples of 0 and 1 below them, and returns the bits of these.
int countQuadruples(GranuleChannel& channel) {
    const int16_t* const lines = channel.quantized.data();
    // Rounded up to an even line, so that the zeros come off in pairs and the big values end on a
    // whole pair.
    int end = (channel.bands->lineLimit + 1) / 2 * 2;
    while (end > 0 && (lines[end - 2] | lines[end - 1]) == 0)
        end -= 2;

    int begin = end, signBits = 0;
    std::array<int, 2> codeBits{};
    for (; begin >= 4 && (lines[begin - 4] | lines[begin - 3] | lines[begin - 2] | lines[begin - 1]) <= 1; begin -= 4) {
        const int index = quadrupleIndex(lines + begin - 4);
        // Each 1 needs a sign bit, whichever table is chosen.
        signBits += lines[begin - 4] + lines[begin - 3] + lines[begin - 2] + lines[begin - 1];
        codeBits[0] += kQuadrupleTables[0][index].length;
        codeBits[1] += kQuadrupleTables[1][index].length;
    }

    GranuleCoding& coding = channel.coding;
    coding.bigValues = begin / 2;
    coding.count1 = (end - begin) / 4;
    coding.count1TableSelect = codeBits[0] < codeBits[1] ? 0 : 1;
    return codeBits[coding.count1TableSelect] + signBits;
}

using SignedLines = std::array<int16_t, kGranuleLines>;

SignedLines signedLinesOf(const GranuleChannel& channel) {
    SignedLines lines;
    // The quantized lines hold magnitudes, so the signs come from the spectrum, which must still
    // be the one that was quantized.
    for (int line = 0; line < kGranuleLines; ++line)
        lines[line] = static_cast<int16_t>(channel.xr[line] < 0 ? -channel.quantized[line] : channel.quantized[line]);
    return lines;
}

void writeQuadruples(const GranuleChannel& channel, const SignedLines& signedLines, MpaBitWriter& writer) {
    const auto& table = kQuadrupleTables[channel.coding.count1TableSelect];
    const int begin = 2 * channel.coding.bigValues, end = begin + 4 * channel.coding.count1;
    for (int line = begin; line < end; line += 4) {
        const HuffmanCode word = table[quadrupleIndex(&channel.quantized[line])];
        uint32_t code = word.code;
        int32_t length = word.length;
        for (int member = 0; member < 4; ++member)
            appendSign(signedLines[line + member], code, length);
        writer.writeAhead(code, length);
    }
}

void divideBigValues(const HuffmanTables& tables, GranuleChannel& channel) {
    constexpr int kShortRegion0Lines = 36, kSwitchedRegion0Bands = 8;
    GranuleCoding& coding = channel.coding;
    const int end = 2 * coding.bigValues;
    // Blocks other than normal ones get a fixed first boundary and an empty third region, and
    // their region counts are not set here.
    int first = channel.isShort() ? kShortRegion0Lines : tables.longBandStarts[kSwitchedRegion0Bands];
    int second = end;
    if (channel.blockType == BLOCK_NORMAL) {
        // The index is the number of band starts below `end`. With starts at 0, 4, 8 and 12 and an
        // end of 10 it is 3; the counts 0 and 0 then put the boundaries at 4 and 8, as each count
        // is one less than the bands it covers.
        const auto counts =
            kRegionCounts[std::ranges::lower_bound(tables.longBandStarts, end) - tables.longBandStarts.begin()];
        coding.region0Count = counts[0];
        coding.region1Count = counts[1];
        first = tables.longBandStarts[counts[0] + 1];
        second = tables.longBandStarts[counts[0] + counts[1] + 2];
    }
    // Big values that end before a boundary leave empty regions, which get table 0 and cost
    // nothing.
    first = std::min(first, end);
    second = std::min(second, end);
    coding.regions = {{{0, first}, {first, second}, {second, end}}};
}

struct Choice {
    int table;
    int bits;
};

Choice mpaL3ChooseTable(const HuffmanTables& tables, std::span<const int16_t> magnitudes) {
    int16_t largest = 0;
    for (const int16_t magnitude : magnitudes)
        largest = std::max(largest, magnitude);
    if (largest == 0)
        return {0, 0};

    const Candidates candidates = candidatesFor(largest);
    const auto count = static_cast<int32_t>(magnitudes.size());
    PlainValues values;
    // One joining serves all plain candidates, because plainValue depends on the table's side
    // alone and that is the same within a list.
    if (candidates[0] <= kLastPlainTable)
        joinPairs(kPairTables[candidates[0]], magnitudes, values);

    Choice best{0, INT32_MAX};
    for (const int table : candidates) {
        int32_t bits = INT32_MAX;
        if (table > kLastPlainTable)
            mpaHuffmanCountBitsPairs(magnitudes.data(), count, kPairTables[table].linbits, &bits,
                                     tables.records[table]);
        else if (table != 0)
            mpaHuffmanCountBits(values.data(), count / 2, &bits, tables.records[table]);
        // On a tie the earlier candidate stays.
        if (bits < best.bits)
            best = {table, bits};
    }
    return best;
}

/// Gives each region of the big values its table, and returns the bits of them all.
int mpaL3CountRegionBits(const HuffmanTables& tables, GranuleChannel& channel) {
    int bits = 0;
    for (int region = 0; region < kBigValueRegions; ++region) {
        const LineRun lines = channel.coding.regions[region];
        const Choice choice =
            mpaL3ChooseTable(tables, std::span(channel.quantized).subspan(lines.begin, lines.width()));
        channel.coding.tableSelect[region] = choice.table;
        bits += choice.bits;
    }
    return bits;
}

size_t mpaL3WriteBigValues(const HuffmanTables& tables, const GranuleChannel& channel, const SignedLines& signedLines,
                           std::span<uint8_t> mainData, size_t position) {
    // Position 19 is bit 3 of byte 2. The encoding calls advance both variables, so each region
    // continues where the last one stopped.
    uint8_t* byte = &mainData[position / 8];
    auto bitOffset = static_cast<int32_t>(position % 8);
    for (int region = 0; region < kBigValueRegions; ++region) {
        const int table = channel.coding.tableSelect[region];
        const LineRun run = channel.coding.regions[region];
        const auto lines = std::span(signedLines).subspan(run.begin, run.width());
        if (table > kLastPlainTable) {
            mpaHuffmanEncodePairs(lines.data(), run.width(), kPairTables[table].linbits, &byte, &bitOffset,
                                  tables.records[table]);
        } else if (table != 0) {
            PlainValues values;
            joinPairs(kPairTables[table], lines, values);
            mpaHuffmanEncodeBlock(values.data(), run.width() / 2, &byte, &bitOffset, tables.records[table]);
        }
    }
    return 8 * (byte - mainData.data()) + bitOffset;
}

} // namespace

void mpaL3InitHuffmanEncodeTables(HuffmanTables& tables, const MpaFrameHeader& header) {
    tables.longBandStarts = kLongBandStarts[header.rateIndex()];
    tables.records = {};

    CodeList entries;
    std::span<uint8_t> space = tables.space;
    for (int table = 1; table < kPairTableCount; ++table) {
        if (kPairTables[table].codes.empty())
            continue;
        // Neighbouring tables that differ only in linbits share their codes, and so one record;
        // the linbits are passed with each call.
        if (kPairTables[table].codes.data() == kPairTables[table - 1].codes.data()) {
            tables.records[table] = tables.records[table - 1];
            continue;
        }
        const int count = listCodes(kPairTables[table], entries);
        int32_t size = 0;
        // Records are packed one behind another, each taking the size reported for it. The
        // pointers lead into `tables.space` itself, so a copy of the struct would still refer to
        // the original.
        mpaHuffmanEncodeTableSize(entries.data(), count, &size);
        mpaHuffmanEncodeTableInit(entries.data(), count, space.data());
        tables.records[table] = space.data();
        space = space.subspan(size);
    }
}

int mpaL3CountBits(const HuffmanTables& tables, GranuleChannel& channel) {
    return withWidestVectors([&] {
        GranuleCoding& coding = channel.coding;
        // Has to run first: it sets `bigValues`, which divideBigValues splits into the regions
        // that are then priced.
        const int quadrupleBits = countQuadruples(channel);
        divideBigValues(tables, channel);
        coding.part23Length = coding.part2Length + mpaL3CountRegionBits(tables, channel) + quadrupleBits;
        return coding.part23Length;
    });
}

size_t mpaL3WriteHuffmanData(const HuffmanTables& tables, const GranuleChannel& channel, std::span<uint8_t> mainData,
                             size_t position) {
    return withWidestVectors([&] {
        const SignedLines signedLines = signedLinesOf(channel);
        // The big values are written while the writer is being constructed, because the quadruples
        // start at the position where they end.
        MpaBitWriter writer(mainData, mpaL3WriteBigValues(tables, channel, signedLines, mainData, position));
        writeQuadruples(channel, signedLines, writer);
        const size_t end = writer.position();
        writer.flush();
        return end;
    });
}

} // namespace vek::mpa::encoder
