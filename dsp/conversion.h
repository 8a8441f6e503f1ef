// Conversions between integers and floats.
#pragma once

#include "dsp/vector_basics.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vek {

/// Truncates towards zero. NaN, and a value that does not fit, give INT32_MIN.
constexpr int32_t vecTruncateToI32(double x) {
    return x > INT32_MIN && x < INT32_MAX + 1.0 ? static_cast<int32_t>(x) : INT32_MIN;
}

/// Rounds to the nearest 16-bit sample, with ties to even and saturation. NaN gives 0.
inline int16_t roundToI16(float x) {
    // Floats of this size are whole numbers, so the addition rounds and leaves the result in the low bits.
    constexpr float kRounder = 0x1.8p23F;
    const float number = std::isnan(x) ? 0.0F : x;
    const float floored = number > INT16_MIN ? number : INT16_MIN;
    const float limited = floored < INT16_MAX ? floored : INT16_MAX;
    return static_cast<int16_t>(std::bit_cast<int32_t>(limited + kRounder));
}

inline DspStatus vecConvertI16ToF32(const int16_t* src, float* dst, int32_t len) {
    return detail::map([](int16_t x) { return x; }, len, dst, src);
}

inline DspStatus vecConvertF32ToF64(const float* src, double* dst, int32_t len) {
    return detail::map([](float x) { return x; }, len, dst, src);
}

/// dst = src * 2^-scaleFactor. The scale factor is limited to -96..126, which keeps every result a normal float.
inline DspStatus vecConvertScaledI32ToF32(const int32_t* src, float* dst, int32_t len, int32_t scaleFactor) {
    const float factor = std::ldexp(1.0F, -std::clamp(scaleFactor, -96, 126));
    return detail::map([factor](int32_t x) { return static_cast<float>(x) * factor; }, len, dst, src);
}

/// dst = src * val, rounded to nearest with ties away from zero, and saturated. NaN gives -32768.
inline DspStatus vecMulConstConvertF32ToI16(const float* src, float val, int16_t* dst, int32_t len) {
    const auto convert = [val](float x) {
        const double product = double{x} * val;
        const double floored = product > INT16_MIN ? product : INT16_MIN;
        const double limited = floored < INT16_MAX ? floored : INT16_MAX;
        return static_cast<int32_t>(limited + std::copysign(0.5, limited));
    };
    return detail::map(convert, len, dst, src);
}

/// Interleaves `len` samples of each channel, rounding them with `roundToI16`.
DspStatus vecInterleaveF32ToI16(const float* const* channels, int32_t numChannels, int32_t len, int16_t* dst);

} // namespace vek
