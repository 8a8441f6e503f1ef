/*
 * Turns a list of prefix codes into a lookup table of several levels and decodes values with it.
 * The first entry of each subtable holds its width in bits, and the rest are indexed by the next
 * bits of the code. The size query and the build derive the same layout, so both must get the same
 * codes and widths; the builder then enters the codes one by one. Reading follows links from the
 * root until it meets a leaf.
 */
#include "codecs/mpa/decoder/huffman_decode_table.h"

#include "dsp/alignment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

// Bit 0 of an entry is set in a leaf, which has the bits used above it and the signed value on top. Any other entry is
// twice the position of a subtable, or `kEmpty`.

namespace vek {
namespace {

using Codes = std::span<const MpaHuffmanCodeEntry>;

constexpr int kLongestCode = 32;
constexpr int kWidestEntry = 32;
// This is -2, which reads back the same at each entry width. `layoutOf` sizes the entries so that
// no link has the same bits.
constexpr int32_t kEmpty = ~1;

/// The head, and the room to align both it and the entries.
constexpr int64_t kOverheadBytes = sizeof(MpaHuffmanDecodeTable) + 2 * kRecordAlignment;

bool isLeaf(int32_t entry) {
    return (entry & 1) != 0;
}

/// Extends the entry's sign.
int32_t entryAt(const MpaHuffmanDecodeTable& table, size_t position) {
    const int spareBits = kWidestEntry - table.entryBits;
    uint32_t entry = 0;
    std::memcpy(&entry, table.entries + position * table.entryBits / 8, table.entryBits / 8);
    return static_cast<int32_t>(entry << spareBits) >> spareBits;
}

void setEntry(const MpaHuffmanDecodeTable& table, size_t position, int32_t entry) {
    // Only the low bytes of the entry are copied, and they come first in memory only in this byte
    // order.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(table.entries + position * table.entryBits / 8, &entry, table.entryBits / 8);
}

size_t subtableOf(const MpaHuffmanDecodeTable& table, int32_t entry) {
    // Reading may have extended a sign into the link. With 8-bit entries, position 100 is stored
    // as 200 and read as -56; the mask restores 200, and half of that is 100.
    return (entry & UINT32_MAX >> (kWidestEntry - table.entryBits)) >> 1;
}

/// `count` bits of a code from its bit `first` on, with zeros behind its end.
uint32_t bitsOf(const MpaHuffmanCodeEntry& code, int first, int count) {
    // Moves the code to the top of 64 bits, which also drops anything above its length. Code 101
    // from bit 1 with a count of 4 gives 0100. The count must not be 0, as that would shift by 64.
    return static_cast<uint32_t>(uint64_t{code.code} << (64 - code.length) << first >> (64 - count));
}

/// How many different starts of `length` bits the longer codes have. Each of them needs a subtable.
int64_t countPrefixes(Codes codes, int length) {
    int64_t prefixes = 0;
    for (auto code = codes.begin(); code != codes.end(); ++code) {
        const auto sharesIt = [&](const MpaHuffmanCodeEntry& other) {
            return other.length > length && bitsOf(other, 0, length) == bitsOf(*code, 0, length);
        };
        // A start is counted at the first longer code that has it. Of 00, 010 and 011 at length 2,
        // the last two share 01 and count once.
        prefixes += code->length > length && std::none_of(codes.begin(), code, sharesIt);
    }
    return prefixes;
}

/// The shape of a table, on which the size query and the build agree.
struct Layout {
    MpaHuffmanDecodeTable head{};
    std::array<int, kLongestCode> widths{}; ///< The last level ends with the longest code.
    int64_t entries = 0;

    int64_t bytes() const { return entries * head.entryBits / 8 + kOverheadBytes; }
};

std::optional<Layout> layoutOf(Codes codes, std::span<const int32_t> widths) {
    Layout layout;
    MpaHuffmanDecodeTable& head = layout.head;
    uint32_t magnitudes = 0;
    for (const auto& [value, code, length] : codes) {
        if (length < 1 || length > kLongestCode)
            return std::nullopt;
        head.longestCode = std::max(head.longestCode, length);
        // The complement of a negative value needs the same bits apart from the sign, so -5 counts
        // as 4. The union keeps the highest bit of all values.
        magnitudes |= value < 0 ? ~value : value;
    }
    if (codes.empty() || std::ranges::any_of(widths, [](int32_t width) { return width < 1; }))
        return std::nullopt;

    // Each width is at least 1 here, so the loop advances every time and takes no more than 32
    // levels.
    for (int level = 0, reach = 0; reach < head.longestCode; ++level) {
        if (level == std::ssize(widths))
            return std::nullopt;
        const int width = std::min(widths[level], head.longestCode - reach);
        layout.widths[level] = width;
        // The root is counted apart because `countPrefixes` cannot take a length of 0. The added 1
        // is the entry for the width.
        layout.entries += (level == 0 ? 1 : countPrefixes(codes, reach)) * ((int64_t{1} << width) + 1);
        reach += width;
    }
    head.usedBits = std::bit_width<unsigned>(std::ranges::max(layout.widths));
    // The leaf mark, the bits used, the value and its sign. With a widest level of 4 bits and
    // values from -5 to 15 that is 1 + 3 + 4 + 1 = 9, rounded up to 16.
    const unsigned leafBits = 1 + head.usedBits + std::bit_width(magnitudes) + 1;
    const unsigned linkBits = 1 + std::bit_width<uint64_t>(layout.entries + 1);
    head.entryBits = static_cast<int32_t>(std::bit_ceil(std::max({leafBits, linkBits, 8U})));
    return head.entryBits <= kWidestEntry && layout.bytes() <= INT32_MAX ? std::optional(layout) : std::nullopt;
}

class Builder {
public:
    Builder(const MpaHuffmanDecodeTable& table, const Layout& layout) : _table(table), _layout(layout) {
        addSubtable(layout.widths[0]);
    }

    /// False when the code collides with an earlier one.
    bool insert(const MpaHuffmanCodeEntry& code) {
        size_t subtable = 0;
        for (int level = 0, taken = 0;; ++level) {
            const int width = _layout.widths[level], rest = code.length - taken;
            // The added 1 steps over the width. A code that ends in this level is padded with
            // zeros, which gives the first of the entries it fills: code 10 in a root of 4 bits
            // fills positions 9 to 12.
            const size_t position = subtable + 1 + bitsOf(code, taken, width);
            if (rest <= width)
                return putLeaves(position, size_t{1} << (width - rest), code.value, rest);
            // An earlier code is the beginning of this one.
            if (isLeaf(entryAt(_table, position)))
                return false;
            if (entryAt(_table, position) == kEmpty)
                setEntry(_table, position, static_cast<int32_t>(2 * addSubtable(_layout.widths[level + 1])));
            subtable = subtableOf(_table, entryAt(_table, position));
            taken += width;
        }
    }

private:
    size_t addSubtable(int width) {
        const size_t start = _end;
        // The buffer's old content is unknown, so every slot is marked empty before codes go in.
        setEntry(_table, _end++, width);
        while (_end <= start + (size_t{1} << width))
            setEntry(_table, _end++, kEmpty);
        return start;
    }

    bool putLeaves(size_t first, size_t count, int32_t value, int used) {
        for (size_t position = first; position < first + count; ++position) {
            // A leaf here is an equal or overlapping code, and a link belongs to a longer code
            // that begins with this one.
            if (entryAt(_table, position) != kEmpty)
                return false;
            // Only the bits used in this level are kept. Value -3 with 2 bits used and `usedBits`
            // 3 gives -43, from which `read` gets 2 and -3 back.
            setEntry(_table, position, (value << _table.usedBits | used) << 1 | 1);
        }
        return true;
    }

    const MpaHuffmanDecodeTable& _table;
    const Layout& _layout;
    size_t _end = 0;
};

std::optional<Layout> layoutOf(const MpaHuffmanCodeEntry* codes, int32_t count, const int32_t* widths, int32_t levels) {
    return layoutOf(Codes(codes, std::max(count, 0)), std::span(widths, std::max(levels, 0)));
}

} // namespace

std::optional<int32_t> MpaHuffmanDecodeTable::read(BitReader& reader) const {
    for (size_t subtable = 0;;) {
        const int width = entryAt(*this, subtable);
        // Peeks at the full width, since a leaf may use fewer bits than that.
        const int32_t entry = entryAt(*this, subtable + 1 + reader.peek(width));
        if (isLeaf(entry)) {
            reader.skip(entry >> 1 & ((1 << usedBits) - 1));
            return entry >> (usedBits + 1);
        }
        // On bits that match no code, the reader has already moved past this level.
        reader.skip(width);
        if (entry == kEmpty)
            return std::nullopt;
        subtable = subtableOf(*this, entry);
    }
}

DspStatus mpaHuffmanDecodeTableSize(const MpaHuffmanCodeEntry* codes, int32_t count, const int32_t* widths,
                                    int32_t levels, int32_t* size) {
    if (anyNull(codes, widths, size))
        return DSP_STATUS_NULL_POINTER;
    const auto layout = layoutOf(codes, count, widths, levels);
    if (!layout)
        return DSP_STATUS_BAD_HUFFMAN_CODE;
    *size = static_cast<int32_t>(layout->bytes());
    return DSP_STATUS_OK;
}

DspStatus mpaHuffmanDecodeTableInit(const MpaHuffmanCodeEntry* codes, int32_t count, const int32_t* widths,
                                    int32_t levels, void* buffer) {
    if (anyNull(codes, widths, buffer))
        return DSP_STATUS_NULL_POINTER;
    const auto layout = layoutOf(codes, count, widths, levels);
    if (!layout)
        return DSP_STATUS_BAD_HUFFMAN_CODE;
    auto* const table = new (alignUp(buffer)) MpaHuffmanDecodeTable(layout->head);
    // The head points into its own buffer, so the table cannot be moved by copying its bytes.
    table->entries = alignUp(table + 1);
    Builder builder(*table, *layout);
    // A layout exists only for a non-empty list, so the count is positive here.
    for (const MpaHuffmanCodeEntry& code : Codes(codes, count))
        if (!builder.insert(code))
            return DSP_STATUS_BAD_HUFFMAN_CODE;
    // Set last, so that a build that fails on a collision does not get this kind.
    table->kind = DSP_RECORD_KIND_HUFFMAN_DECODE;
    return DSP_STATUS_OK;
}

} // namespace vek
