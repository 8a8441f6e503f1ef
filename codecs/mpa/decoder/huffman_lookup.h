// Look-up tables for the Huffman codes of Layer III, which the compiler builds from the lists of codes.
//
// The first bits of a code pick an entry of the root. A code that is longer than those finds a link there, to a
// subtable for the rest of its bits.
#pragma once

#include "codecs/mpa/common/huffman_codes.h"

#include <algorithm>
#include <bit>

namespace vek::mpa::decoder {

inline constexpr int kHuffmanRootBits = 9;

/// The symbol of a pair is 16x + y; that of a quadruple 8v + 4w + 2x + y.
inline constexpr int kPairSymbolBase = 16;

struct HuffmanEntry {
    uint8_t totalBits; ///< Of the code and its signs; 0 in a link.
    uint8_t codeBits;  ///< In a link, the width of the subtable.
    uint16_t symbol;   ///< In a link, the index of the subtable.
};

struct HuffmanLookup {
    const HuffmanEntry* entries = nullptr;
    int linbits = 0;

    /// The entry of the code that `bits` begin with. The root is searched with `sameStart`, which need only hold the
    /// first bits of `bits` and so can be known sooner.
    HuffmanEntry lookUp(uint64_t bits, uint64_t sameStart) const {
        const HuffmanEntry entry = entries[sameStart >> (64 - kHuffmanRootBits)];
        if (entry.totalBits != 0) [[likely]]
            return entry;
        return entries[entry.symbol + (bits << kHuffmanRootBits >> (64 - entry.codeBits))];
    }
};

namespace lookup {

constexpr int kRootEntries = 1 << kHuffmanRootBits;

/// For each entry of the root, the width of its subtable or 0.
constexpr std::array<int, kRootEntries> subtableWidths(std::span<const HuffmanCode> codes) {
    std::array<int, kRootEntries> widths{};
    for (const auto& [code, length] : codes)
        if (const int rest = length - kHuffmanRootBits; rest > 0)
            widths[code >> rest] = std::max(widths[code >> rest], rest);
    return widths;
}

/// Fills all entries of a table of `width` bits that begin with the low `length` bits of `code`.
constexpr void enter(HuffmanEntry* table, int width, int code, int length, HuffmanEntry entry) {
    const int freeBits = width - length;
    std::fill_n(table + ((code & ((1 << length) - 1)) << freeBits), 1 << freeBits, entry);
}

} // namespace lookup

/// In entries.
constexpr size_t lookupSize(std::span<const HuffmanCode> codes) {
    size_t size = lookup::kRootEntries;
    for (const int width : lookup::subtableWidths(codes))
        size += width > 0 ? 1 << width : 0;
    return size;
}

/// `side` is that of a table of pairs, or 0 for quadruples.
template <size_t Size>
constexpr std::array<HuffmanEntry, Size> lookupEntries(std::span<const HuffmanCode> codes, int side) {
    std::array<HuffmanEntry, Size> entries{};
    const auto widths = lookup::subtableWidths(codes);
    for (int prefix = 0, next = lookup::kRootEntries; prefix < lookup::kRootEntries; ++prefix) {
        entries[prefix] = {0, static_cast<uint8_t>(widths[prefix]), static_cast<uint16_t>(next)};
        next += widths[prefix] > 0 ? 1 << widths[prefix] : 0;
    }
    for (unsigned i = 0; i < codes.size(); ++i) {
        const auto [code, length] = codes[i];
        const int symbol = side ? i / side * kPairSymbolBase + i % side : i;
        const int signs = side ? (i / side != 0) + (i % side != 0) : std::popcount(i);
        const HuffmanEntry entry{static_cast<uint8_t>(length + signs), length, static_cast<uint16_t>(symbol)};
        if (const int rest = length - kHuffmanRootBits; rest > 0) {
            const HuffmanEntry link = entries[code >> rest];
            lookup::enter(&entries[link.symbol], link.codeBits, code, rest, entry);
        } else {
            lookup::enter(entries.data(), kHuffmanRootBits, code, length, entry);
        }
    }
    return entries;
}

} // namespace vek::mpa::decoder
