// Huffman decoding of runs of values, with the buffer that `mpaHuffmanDecodeTableInit` built a table in. The frames of
// Layer III, whose codes are fixed, take the faster way of layer3_huffman.h.
//
// Each function starts `*bitOffset` bits into `**stream` and moves both on behind the last code. It touches only the
// bytes that hold its codes. Bits that begin no code of the table are DSP_STATUS_BAD_HUFFMAN_CODE.
#pragma once

#include "codecs/mpa/decoder/huffman_decode_table.h"

namespace vek {

/// The value under which a table with escapes lists a pair of members in -15..15. Its code ends in their sign bits.
constexpr int mpaHuffmanPairValue(int x, int y) {
    return 256 * x + y + 128;
}

DspStatus mpaHuffmanDecodeOne(const uint8_t** stream, int32_t* bitOffset, int16_t* value, const void* table);

/// A count below 1 decodes nothing.
DspStatus mpaHuffmanDecodeBlock(const uint8_t** stream, int32_t* bitOffset, int16_t* values, int32_t count,
                                const void* table);

/// Decodes `count` / 2 pairs. A magnitude of 15 has `linbits` more bits, 0 to 14, before its sign.
DspStatus mpaHuffmanDecodePairs(const uint8_t** stream, int32_t* bitOffset, int32_t linbits, int16_t* values,
                                int32_t count, const void* table);

} // namespace vek
