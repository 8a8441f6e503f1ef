#include "codecs/mpa/decoder/layer3_huffman.h"

#include "codecs/mpa/decoder/huffman_lookup.h"

#include <cstring>
#include <utility>

namespace vek::mpa::decoder {
namespace {

template <const auto& kCodes, int kSide>
constexpr auto kEntries = lookupEntries<lookupSize(kCodes)>(kCodes, kSide);

template <size_t kNumber>
constexpr std::span<const HuffmanCode> kPairCodes = kPairTables[kNumber].codes;

template <size_t kNumber>
constexpr std::span<const HuffmanCode> kQuadrupleCodes = kQuadrupleTables[kNumber];

template <size_t kNumber>
constexpr HuffmanLookup pairLookup() {
    constexpr PairTable kTable = kPairTables[kNumber];
    // The tables with linbits come in two families of eight.
    constexpr size_t kFirstWithSameCodes = kTable.linbits > 0 ? kNumber / 8 * 8 : kNumber;
    if constexpr (kTable.codes.empty())
        return {};
    else
        return {kEntries<kPairCodes<kFirstWithSameCodes>, kTable.side>.data(), kTable.linbits};
}

/// The tables of pairs by their numbers, and then the two of quadruples.
template <size_t... kNumber>
constexpr auto mpaL3InitHuffmanTables(std::index_sequence<kNumber...>) {
    return std::array{pairLookup<kNumber>()..., HuffmanLookup{kEntries<kQuadrupleCodes<0>, 0>.data()},
                      HuffmanLookup{kEntries<kQuadrupleCodes<1>, 0>.data()}};
}

constexpr auto kHuffTables = mpaL3InitHuffmanTables(std::make_index_sequence<kPairTableCount>());

/// The values of a symbol of `kCount` digits in base `kBase`, by the symbol and the `kCount` bits behind its code. Each
/// value other than 0 takes the next of those bits for its sign.
template <int kCount, int kBase>
constexpr auto kSignedValues = [] {
    constexpr int kSymbols = static_cast<int>(constant::pow(kBase, kCount));
    return constant::tabulate<std::array<int16_t, kCount>, kSymbols << kCount>([](int index) {
        std::array<int16_t, kCount> values{};
        int signBit = 1 << kCount;
        for (int i = 0, weight = kSymbols / kBase; i < kCount; ++i, weight /= kBase) {
            const int magnitude = (index >> kCount) / weight % kBase;
            signBit >>= magnitude != 0 ? 1 : 0;
            values[i] = static_cast<int16_t>(index & signBit ? -magnitude : magnitude);
        }
        return values;
    });
}();

/// Reads code after code. What is left of the bits of one is enough to start looking up the next, so the look-up need
/// not wait for the stream to be read again.
class CodeReader {
public:
    explicit CodeReader(const BitReader& reader) : _reader(reader), _rest(reader.window()) {}

    size_t position() const { return _reader.position(); }

    /// Decodes a symbol into `kCount` values.
    template <int kCount, int kBase>
    void readTuple(const HuffmanLookup& table, int16_t* values) {
        const uint64_t bits = _reader.window();
        takeSigns<kCount, kBase>(bits, table.lookUp(bits, _rest), values);
    }

    /// The same for a pair in which a magnitude of 15 is followed by linbits.
    void readEscapedPair(const HuffmanLookup& table, int16_t* values) {
        const uint64_t bits = _reader.window();
        const HuffmanEntry entry = table.lookUp(bits, _rest);
        const int x = entry.symbol / kPairSymbolBase, y = entry.symbol % kPairSymbolBase;
        if (std::max(x, y) < kEscapeMagnitude)
            return takeSigns<2, kPairSymbolBase>(bits, entry, values);
        int used = entry.codeBits;
        for (int magnitude : {x, y}) {
            const int linbits = magnitude == kEscapeMagnitude ? table.linbits : 0;
            // The linbits and one bit more. That is the sign, unless the magnitude is 0, which no sign changes.
            const int tail = static_cast<int>(bits << used >> (63 - linbits));
            magnitude += tail >> 1;
            used += linbits + (magnitude != 0 ? 1 : 0);
            const int sign = -(tail & 1);
            *values++ = static_cast<int16_t>((magnitude ^ sign) - sign);
        }
        moveOn(bits, used);
    }

private:
    template <int kCount, int kBase>
    void takeSigns(uint64_t bits, HuffmanEntry entry, int16_t* values) {
        const size_t signs = bits << entry.codeBits >> (64 - kCount);
        const auto& tuple = kSignedValues<kCount, kBase>[(size_t{entry.symbol} << kCount) + signs];
        std::memcpy(values, tuple.data(), sizeof tuple);
        moveOn(bits, entry.totalBits);
    }

    /// A pair takes at most 36 of the 57 bits of a window, which leaves more than a root's worth.
    void moveOn(uint64_t bits, int used) {
        _rest = bits << used;
        _reader.skip(used);
    }

    BitReader _reader;
    uint64_t _rest;
};

void decodePairs(CodeReader& reader, HuffmanLookup table, std::span<int16_t> values) {
    for (size_t i = 0; i < values.size(); i += 2)
        reader.readTuple<2, kPairSymbolBase>(table, &values[i]);
}

void decodeEscapedPairs(CodeReader& reader, HuffmanLookup table, std::span<int16_t> values) {
    for (size_t i = 0; i < values.size(); i += 2)
        reader.readEscapedPair(table, &values[i]);
}

/// Decodes until the bits or the lines run out, and returns how many lines are then done. A quadruple that passes
/// `end` was stuffing.
int decodeQuadruples(CodeReader& reader, size_t end, HuffmanLookup table, int line, QuantizedLines& lines) {
    for (; line + 4 <= kGranuleLines && reader.position() < end; line += 4) {
        reader.readTuple<4, 2>(table, &lines.values[line]);
        if (reader.position() > end)
            break;
    }
    return line;
}

/// Where the three regions of pairs end. The first of a short block holds three bands of each window.
std::array<int, 3> regionEnds(const MpaFrameHeader& header, const GranuleInfo& info) {
    const auto& starts = kLongBandStarts[header.rateIndex()];
    const int first = info.blockType == BLOCK_SHORT ? kShortWindows * kShortBandStarts[header.rateIndex()][3]
                                                    : starts[info.region0Count + 1];
    const int second = starts[std::min(info.region0Count + info.region1Count + 2, kLongBands)];
    const int last = std::min(2 * info.bigValues, kGranuleLines);
    return {std::min(first, last), std::min(second, last), last};
}

} // namespace

bool mpaL3DecodeHuffman(BitReader reader, size_t end, const MpaFrameHeader& header, const GranuleInfo& info,
                        QuantizedLines& lines) {
    return withWidestVectors([&] {
        CodeReader codes(reader);
        const auto ends = regionEnds(header, info);
        int line = 0;
        for (size_t region = 0; region < ends.size(); ++region) {
            const auto values = std::span(lines.values).subspan(line, ends[region] - line);
            const HuffmanLookup& table = kHuffTables[info.tableSelect[region]];
            if (table.linbits > 0)
                decodeEscapedPairs(codes, table, values);
            else if (table.entries)
                decodePairs(codes, table, values);
            else if (info.tableSelect[region] == 0)
                std::fill(values.begin(), values.end(), 0);
            else if (!values.empty())
                return false;
            line = ends[region];
        }
        line = decodeQuadruples(codes, end, kHuffTables[kPairTableCount + info.count1Table], line, lines);
        while (line > 0 && lines.values[line - 1] == 0)
            --line;
        lines.nonzeroLines = line;
        return true;
    });
}

} // namespace vek::mpa::decoder
