// The saturating fixed-point operations that the primitives and the codecs share.
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>

namespace vek {

template <std::signed_integral Wide>
constexpr int16_t saturate16(Wide value) {
    return static_cast<int16_t>(std::clamp<Wide>(value, INT16_MIN, INT16_MAX));
}

constexpr int32_t saturate32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

constexpr int16_t addSat16(int16_t a, int16_t b) {
    return saturate16(a + b);
}

constexpr int16_t subSat16(int16_t a, int16_t b) {
    return saturate16(a - b);
}

constexpr int32_t addSat32(int32_t a, int32_t b) {
    return saturate32(int64_t{a} + b);
}

/// The sum modulo 2^32, which a signed addition would leave undefined.
constexpr int32_t addWrap32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

/// Shifts left with saturation, or right, rounding down, when `shift` is negative.
constexpr int32_t shiftSat32(int32_t value, int shift) {
    return shift < 0 ? value >> std::min(-shift, 31) : saturate32(int64_t{value} << std::min(shift, 32));
}

/// value / 2^shift, rounded to the nearest with halves going up; `shift` is at least 1. Shifting in two steps
/// keeps the addition from overflowing.
constexpr int32_t roundShift(int32_t value, int shift) {
    return ((value >> (shift - 1)) + 1) >> 1;
}

/// The 16 bits that are left of a sum of products after `roundShift`.
constexpr int16_t roundShiftSat16(int32_t value, int shift) {
    return saturate16(roundShift(value, shift));
}

/// How far `value` can move left before its sign would change; 0 for zero.
constexpr int headroom32(int32_t value) {
    return value == 0 ? 0 : std::countl_zero(static_cast<uint32_t>(value ^ (value >> 31))) - 1;
}

constexpr int headroom16(int16_t value) {
    return headroom32(value << 16);
}

} // namespace vek
