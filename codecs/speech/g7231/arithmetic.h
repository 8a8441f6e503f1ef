// The scalar fixed-point operations of G.723.1. Sums wrap around at 32 bits unless a saturating operation is named.
#pragma once

#include "dsp/fixed_point.h"

#include <cmath>

namespace vek::g7231 {

constexpr int16_t wrap16(int32_t value) {
    return static_cast<int16_t>(value);
}

constexpr int32_t wrap32(int64_t value) {
    return static_cast<int32_t>(value);
}

/// The rounded upper half.
constexpr int16_t round16(int32_t value) {
    return wrap16(std::min<int32_t>(roundShift(value, 16), INT16_MAX));
}

/// The rounded product with a Q15 factor. Only -32768 times itself does not fit.
constexpr int16_t multiplyRounded(int16_t value, int16_t factor) {
    return wrap16(roundShift(value * factor, 15));
}

/// The product with a Q15 factor, rounded down.
constexpr int32_t g7231MultiplySat32x16(int32_t value, int16_t factor) {
    return saturate32(int64_t{value} * factor >> 15);
}

constexpr int32_t doubleSat32(int32_t value) {
    return addSat32(value, value);
}

/// The doublings that bring `value` to full scale; 0 for zero.
constexpr int g7231NormShift(int32_t value) {
    return headroom32(value);
}

/// The largest even number up to 32766 whose square does not exceed `value`, or 0: what a bisection over the bits from
/// 16384 down to 2 finds.
inline int16_t evenSquareRoot(int32_t value) {
    const auto root = static_cast<int32_t>(std::sqrt(static_cast<double>(std::max(value, 0))));
    return wrap16(std::min<int32_t>(root, INT16_MAX) & ~1);
}

/// Advances the noise generator of concealment and comfort noise, and returns its new value.
constexpr int16_t nextRandom(int16_t& seed) {
    seed = wrap16(seed * 521 + 259);
    return seed;
}

} // namespace vek::g7231
