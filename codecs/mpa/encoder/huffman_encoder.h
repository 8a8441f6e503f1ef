// Huffman coding of runs of values, from a table that is indexed by the value itself.
#pragma once

#include "codecs/mpa/common/huffman_code_list.h"
#include "codecs/mpa/common/huffman_codes.h"
#include "dsp/status.h"

#include <cstdint>

namespace vek {

/// The head of a table in a caller's buffer. The code lengths follow it, and the codes follow them.
struct alignas(32) MpaHuffmanEncodeTable {
    const int32_t* lengths;
    int32_t bias;      ///< Added to a value, gives its index among the lengths and among the codes.
    int32_t indexBits; ///< There are 2^indexBits lengths.
    DspRecordKind kind;
};

/// The value under which a table with escapes lists a pair of members in -15..15. Its code ends in their sign bits.
constexpr int mpaHuffmanEscapeValue(int x, int y) {
    return 32 * x + y + mpa::kEscapeMagnitude;
}

/// The bytes that `mpaHuffmanEncodeTableInit` needs for these `count` entries.
DspStatus mpaHuffmanEncodeTableSize(const MpaHuffmanCodeEntry* entries, int32_t count, int32_t* size);

/// Builds the table at the first 32-byte boundary of `buffer`. The functions below take the same `buffer`.
DspStatus mpaHuffmanEncodeTableInit(const MpaHuffmanCodeEntry* entries, int32_t count, void* buffer);

/// Writes the codes of `count` listed values, starting `*bitOffset` bits into `**stream`, and moves both on to the next
/// free bit. Earlier bits stay as they are; the rest of the last byte is filled with ones.
DspStatus mpaHuffmanEncodeBlock(const int16_t* values, int32_t count, uint8_t** stream, int32_t* bitOffset,
                                const void* table);

/// Likewise for `count` / 2 pairs and a table with escapes. What a magnitude has beyond 15 must fit `linbits` bits.
DspStatus mpaHuffmanEncodePairs(const int16_t* values, int32_t count, int32_t linbits, uint8_t** stream,
                                int32_t* bitOffset, const void* table);

/// The bits that `mpaHuffmanEncodeBlock` would write.
DspStatus mpaHuffmanCountBits(const int16_t* values, int32_t count, int32_t* bits, const void* table);

/// The bits that `mpaHuffmanEncodePairs` would write.
DspStatus mpaHuffmanCountBitsPairs(const int16_t* values, int32_t count, int32_t linbits, int32_t* bits,
                                   const void* table);

} // namespace vek
