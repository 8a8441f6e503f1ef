// Logarithms and powers for the psychoacoustic models. They are good to about six digits, which is far more than
// hearing asks; in return a loop over them vectorises, and gives the same bits with every C library.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numbers>

namespace vek::mpa::encoder {

inline constexpr float kLog10Of2 = 0.30103F;

inline constexpr int kFloatMantissaBits = 23;
inline constexpr int kFloatExponentBias = 127;

/// For a positive number. Zero and the subnormal numbers give about -127.
inline float fastLog2(float x) {
    // The mantissa is taken from sqrt(1/2) to sqrt(2), where the series of artanh falls by 34 times a term.
    constexpr auto kLowestMantissa = std::bit_cast<int32_t>(std::numbers::sqrt2_v<float> / 2);
    constexpr float kScale = 2 * std::numbers::log2e_v<float>;
    const auto bits = std::bit_cast<int32_t>(x);
    const int32_t exponent = (bits - kLowestMantissa) >> kFloatMantissaBits;
    const auto mantissa = std::bit_cast<float>(bits - exponent * (1 << kFloatMantissaBits));
    const float t = (mantissa - 1) / (mantissa + 1), square = t * t;
    return static_cast<float>(exponent) +
           t * (kScale + square * (kScale / 3 + square * (kScale / 5 + square * (kScale / 7))));
}

/// 2^exponent, from -127, which gives 0, to 127.
constexpr float exactExp2(int exponent) {
    return std::bit_cast<float>((exponent + kFloatExponentBias) << kFloatMantissaBits);
}

/// An exponent beyond the range of `exactExp2` counts as the end of that range.
inline float fastExp2(float x) {
    constexpr float kLimit = kFloatExponentBias;
    const float limited = std::min(std::max(x, -kLimit), kLimit);
    const int nearest = static_cast<int>(limited + (kLimit + 0.5F)) - kFloatExponentBias;
    const float t = (limited - static_cast<float>(nearest)) * std::numbers::ln2_v<float>;
    const float series =
        1 + t * (1 + t * (1.0F / 2 + t * (1.0F / 6 + t * (1.0F / 24 + t * (1.0F / 120 + t * (1.0F / 720))))));
    return series * exactExp2(nearest);
}

} // namespace vek::mpa::encoder
