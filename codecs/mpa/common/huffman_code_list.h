// What the general Huffman coders of both directions have in common.
#pragma once

#include <cstdint>

namespace vek {

/// One entry of the list from which a table is built.
struct MpaHuffmanCodeEntry {
    int32_t value;
    uint32_t code; ///< In the low `length` bits.
    int32_t length;
};

namespace mpa {

/// A position in a stream is a pointer to a byte, and this many bits of that byte.
constexpr bool isBitOffset(int32_t offset) {
    return offset >= 0 && offset < 8;
}

} // namespace mpa
} // namespace vek
