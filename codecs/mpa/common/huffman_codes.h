// The Huffman codes of Layer III, ISO/IEC 11172-3 Table B.7. In the stream each code is followed, value by value, by
// the linbits of a magnitude of 15 and the sign of a value other than 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vek::mpa {

struct HuffmanCode {
    uint16_t code;
    uint8_t length;
};

struct PairTable {
    int side;                           ///< Magnitudes run from 0 to `side` - 1. Tables 0, 4 and 14 have no codes.
    int linbits;                        ///< Tables 16 to 23 differ only in these, as do 24 to 31.
    std::span<const HuffmanCode> codes; ///< Of the pair (x, y) at x * `side` + y.
};

/// The magnitude that linbits add to.
inline constexpr int kEscapeMagnitude = 15;
inline constexpr int kMaxMagnitude = kEscapeMagnitude + (1 << 13) - 1;

inline constexpr int kPairTableCount = 32;
extern const std::array<PairTable, kPairTableCount> kPairTables;

/// Tables A and B, with the code of the magnitudes (v, w, x, y) at 8v + 4w + 2x + y.
extern const std::array<std::array<HuffmanCode, 16>, 2> kQuadrupleTables;

} // namespace vek::mpa
