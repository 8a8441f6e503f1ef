/*
 * Turns runs of 16-bit values into Huffman codes, or counts the bits they would take, by looking
 * each value up directly. Initialisation lays out one block in the caller's buffer: a head, the
 * code lengths, then the codes. The other functions find the head at the same aligned address,
 * check its kind, and index both arrays with the signed value. Writers collect codes in a local
 * buffer, while the stream pointer and bit offset carry the position from call to call.
 */
#include "codecs/mpa/encoder/huffman_encoder.h"

#include "dsp/alignment.h"
#include "dsp/bit_stream.h"
#include "dsp/simd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <new>
#include <span>

namespace vek {
namespace {

struct ValueRange {
    int32_t smallest;
    int32_t count;

    // The power of two lies above `count` even when `count` is one itself: 3 values take 4
    // lengths, but 4 values take 8.
    int32_t indexBits() const { return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(count))); }
};

ValueRange rangeOf(std::span<const MpaHuffmanCodeEntry> entries) {
    const auto [smallest, largest] = std::ranges::minmax(entries, {}, &MpaHuffmanCodeEntry::value);
    return {smallest.value, largest.value - smallest.value + 1};
}

/// A table's lengths and codes, indexed by the signed value.
struct Codebook {
    const int32_t* lengths;
    const uint32_t* codes;
};

const MpaHuffmanEncodeTable& tableIn(const void* buffer) {
    return *reinterpret_cast<const MpaHuffmanEncodeTable*>(alignUp(const_cast<void*>(buffer)));
}

bool isTable(const void* buffer) {
    return tableIn(buffer).kind == DSP_RECORD_KIND_HUFFMAN_ENCODE;
}

Codebook codebookIn(const void* buffer) {
    const MpaHuffmanEncodeTable& table = tableIn(buffer);
    // With a smallest value of -2 the bias is 2, so value -2 reads the first length. Values must
    // lie in the table's range, for the lookups do not check them.
    const int32_t* lengths = table.lengths + table.bias;
    return {lengths, reinterpret_cast<const uint32_t*>(lengths + (1 << table.indexBits))};
}

/// Calls `writeItem(writer, i)` for `count` items at the position, and moves the position on. The writer runs ahead of
/// its bits, so it works in a buffer of its own, from which only the bytes that hold codes are passed on.
template <class WriteItem>
void appendCodes(uint8_t*& stream, int32_t& bitOffset, int32_t count, const WriteItem& writeItem) {
    constexpr int32_t kBatch = 256, kLongestItemBytes = 12;
    std::array<uint8_t, size_t{kBatch + 1} * kLongestItemBytes> staging;
    for (int32_t done = 0; done < count;) {
        // The byte in progress comes first, so that bits already written before the offset are
        // copied back unchanged.
        staging[0] = *stream;
        BitWriter writer(staging, static_cast<size_t>(bitOffset));
        for (const int32_t end = done + std::min(kBatch, count - done); done < end; ++done)
            writeItem(writer, done);

        // The position is read before the padding, which must not count. From offset 3, 18 bits of
        // codes end at 21: the new offset is 5, 3 ones fill the byte, 3 bytes are copied, and the
        // stream moves on by 2, so that the next batch takes up the third byte again.
        const size_t bits = writer.position();
        bitOffset = static_cast<int32_t>(bits % 8);
        writer.write(UINT32_MAX, -bitOffset & 7);
        std::copy_n(staging.begin(), (bits + 7) / 8, stream);
        stream += bits / 8;
    }
}

int limitedToEscape(int member) {
    return std::min(std::max(member, -mpa::kEscapeMagnitude), mpa::kEscapeMagnitude);
}

// The index is unique, as y + 15 stays within 0..30. The pair 20, -3 is limited to 15, -3 and
// gives 480 - 3 + 15 = 492.
int escapeValueOf(int x, int y) {
    return mpaHuffmanEscapeValue(limitedToEscape(x), limitedToEscape(y));
}

// A magnitude of exactly 15 escapes too, with an excess of 0, since limiting makes larger ones
// look the same.
bool escapes(int member) {
    return std::abs(member) >= mpa::kEscapeMagnitude;
}

/// The order is code, linbits of x, sign of x, linbits of y, sign of y.
void writeEscapedPair(BitWriter& writer, uint32_t code, int length, int x, int y, int linbits) {
    // The listed code ends in both signs, but the linbits of x must come before its sign. So the
    // signs are cut off here and written again below.
    const int signBits = (x != 0) + (y != 0);
    writer.writeAhead(code >> signBits, length - signBits);
    for (const int member : {x, y}) {
        const uint32_t excess = std::max(std::abs(member) - mpa::kEscapeMagnitude, 0);
        // A member of -20 with 6 linbits writes 5 << 1 | 1 = 11 in 7 bits. One of 3 writes its
        // sign alone, and 0 writes nothing.
        writer.writeAhead(excess << 1 | (member < 0), escapes(member) * linbits + (member != 0));
    }
}

} // namespace

DspStatus mpaHuffmanEncodeTableSize(const MpaHuffmanCodeEntry* entries, int32_t count, int32_t* size) {
    if (anyNull(entries, size))
        return DSP_STATUS_NULL_POINTER;
    if (count < 1)
        return DSP_STATUS_BAD_HUFFMAN_ARGUMENT;
    const ValueRange range = rangeOf({entries, entries + count});
    const size_t words = (size_t{1} << range.indexBits()) + range.count;
    *size = static_cast<int32_t>(kRecordAlignment + sizeof(MpaHuffmanEncodeTable) + words * sizeof(int32_t));
    return DSP_STATUS_OK;
}

DspStatus mpaHuffmanEncodeTableInit(const MpaHuffmanCodeEntry* entries, int32_t count, void* buffer) {
    if (anyNull(entries, buffer))
        return DSP_STATUS_NULL_POINTER;
    if (count < 1)
        return DSP_STATUS_BAD_HUFFMAN_ARGUMENT;
    const ValueRange range = rangeOf({entries, entries + count});
    uint8_t* const head = alignUp(buffer);
    auto* const lengths = reinterpret_cast<int32_t*>(head + sizeof(MpaHuffmanEncodeTable));
    auto* const codes = reinterpret_cast<uint32_t*>(lengths + (1 << range.indexBits()));
    // The head keeps an absolute pointer into the buffer, so the table cannot be copied elsewhere
    // and used there.
    new (head) MpaHuffmanEncodeTable{lengths, -range.smallest, range.indexBits(), DSP_RECORD_KIND_HUFFMAN_ENCODE};

    // Values in the range that no entry lists get length 0, and so write and count no bits.
    std::fill_n(lengths, 1 << range.indexBits(), 0);
    std::fill_n(codes, range.count, 0);
    for (const MpaHuffmanCodeEntry& entry : std::span(entries, count)) {
        lengths[entry.value - range.smallest] = entry.length;
        // Clears what lies above the code's length. The shift is done in 64 bits so that a length
        // of 32 stays defined.
        codes[entry.value - range.smallest] = entry.code & ((uint64_t{1} << entry.length) - 1);
    }
    return DSP_STATUS_OK;
}

DspStatus mpaHuffmanEncodeBlock(const int16_t* values, int32_t count, uint8_t** stream, int32_t* bitOffset,
                                const void* table) {
    if (anyNull(values, stream, bitOffset, table) || !*stream)
        return DSP_STATUS_NULL_POINTER;
    if (count < 1 || !mpa::isBitOffset(*bitOffset) || !isTable(table))
        return DSP_STATUS_BAD_HUFFMAN_ARGUMENT;
    const Codebook book = codebookIn(table);
    withWidestVectors([&] {
        appendCodes(*stream, *bitOffset, count, [=](BitWriter& writer, int32_t i) {
            writer.writeAhead(book.codes[values[i]], book.lengths[values[i]]);
        });
    });
    return DSP_STATUS_OK;
}

DspStatus mpaHuffmanEncodePairs(const int16_t* values, int32_t count, int32_t linbits, uint8_t** stream,
                                int32_t* bitOffset, const void* table) {
    if (anyNull(values, stream, bitOffset, table) || !*stream)
        return DSP_STATUS_NULL_POINTER;
    if (!mpa::isBitOffset(*bitOffset))
        return DSP_STATUS_BAD_BIT_POSITION;
    if (!isTable(table))
        return DSP_STATUS_WRONG_KIND;
    const Codebook book = codebookIn(table);
    withWidestVectors([&] {
        // An odd last value is left out, and a `count` below 2 succeeds without touching the
        // stream.
        appendCodes(*stream, *bitOffset, count / 2, [=](BitWriter& writer, int32_t pair) {
            const int x = values[2 * pair], y = values[2 * pair + 1];
            const int value = escapeValueOf(x, y);
            writeEscapedPair(writer, book.codes[value], book.lengths[value], x, y, linbits);
        });
    });
    return DSP_STATUS_OK;
}

DspStatus mpaHuffmanCountBits(const int16_t* values, int32_t count, int32_t* bits, const void* table) {
    if (anyNull(values, bits, table))
        return DSP_STATUS_NULL_POINTER;
    if (count < 1 || !isTable(table))
        return DSP_STATUS_BAD_HUFFMAN_ARGUMENT;
    const Codebook book = codebookIn(table);
    int32_t sum = 0;
    for (const int value : std::span(values, count))
        sum += book.lengths[value];
    *bits = sum;
    return DSP_STATUS_OK;
}

DspStatus mpaHuffmanCountBitsPairs(const int16_t* values, int32_t count, int32_t linbits, int32_t* bits,
                                   const void* table) {
    if (anyNull(values, bits, table))
        return DSP_STATUS_NULL_POINTER;
    if (!isTable(table))
        return DSP_STATUS_WRONG_KIND;
    const Codebook book = codebookIn(table);
    *bits = withWidestVectors([=] {
        int32_t sum = 0;
        for (ptrdiff_t pair = 0; pair < count / 2; ++pair) {
            const int x = values[2 * pair], y = values[2 * pair + 1];
            // The listed length already holds the sign bits, so only linbits are added: -20, 3
            // with 6 linbits costs its length plus 6.
            sum += book.lengths[escapeValueOf(x, y)] + linbits * (escapes(x) + escapes(y));
        }
        return sum;
    });
    return DSP_STATUS_OK;
}

} // namespace vek
