// Block floating point and element-wise products.
//
// Like every function of this codec that returns a `DspStatus`, these check for null pointers, then counts and ranges,
// and write nothing when a check fails. They are inline so that with constant arguments only the loop remains.
#pragma once

#include "codecs/speech/g7231/arithmetic.h"
#include "dsp/vector_integer.h"

#include <span>

namespace vek::g7231 {

/// The bits kept free above a normalised signal, so that 120 of its squares can be summed.
inline constexpr int16_t kHeadroom = 3;

/// -32768 counts as 32767.
inline int16_t largestMagnitude(const int16_t* samples, int count) {
    int16_t lowest = 0;
    int16_t highest = 0;
    for (int n = 0; n < count; ++n) {
        lowest = std::min(lowest, samples[n]);
        highest = std::max(highest, samples[n]);
    }
    return std::max(highest, saturate16(-lowest));
}

/// Scales the input to leave exactly `*shift` bits free; `*shift` becomes the net left shift.
inline DspStatus g7231NormalizeCopy(const int16_t* input, int16_t* output, int count, int16_t* shift) {
    if (const DspStatus status = checkVectors(count, input, output, shift))
        return status;
    if (*shift < 0)
        return DSP_STATUS_BAD_SCALE_FACTOR;
    const int16_t largest = largestMagnitude(input, count);
    const int up = largest == 0 ? 16 : headroom16(largest);
    const int down = std::min<int>(*shift, 15);
    const int16_t factor = wrap16(1 << up);
    for (int n = 0; n < count; ++n)
        output[n] = wrap16(wrap16(input[n] * factor) >> down);
    *shift = wrap16(up - *shift);
    return DSP_STATUS_OK;
}

inline DspStatus g7231NormalizeInPlace(int16_t* samples, int count, int16_t* shift) {
    return g7231NormalizeCopy(samples, samples, count, shift);
}

/// The rounded upper halves of `values` after the one shift that brings the largest magnitude to full scale.
inline void g7231NormalizeToI16(std::span<const int32_t> values, int16_t* output) {
    int32_t largest = 0;
    vecLargestAbsI32(values.data(), static_cast<int32_t>(values.size()), &largest);
    const int shift = g7231NormShift(largest);
    for (size_t i = 0; i < values.size(); ++i)
        output[i] = round16(values[i] << shift);
}

/// z = (x a + y b) / 2^scale, rounded and saturated.
inline DspStatus g7231WeightedSum(const int16_t* x, int16_t a, const int16_t* y, int16_t b, int16_t* z, int count,
                                  int scale) {
    if (anyNull(x, y, z))
        return DSP_STATUS_NULL_POINTER;
    if (scale < 0)
        return DSP_STATUS_BAD_SCALE_FACTOR;
    if (count < 1)
        return DSP_STATUS_BAD_SIZE;
    const auto sumAs = [=]<class Sum>(Sum one, int shift) {
        for (int n = 0; n < count; ++n)
            z[n] = saturate16(((one << shift >> 1) + x[n] * a + y[n] * b) >> shift);
    };
    if (scale <= 15 && std::abs(a) + std::abs(b) <= UINT16_MAX)
        sumAs(int32_t{1}, scale);
    else
        sumAs(int64_t{1}, std::min(scale, 33));
    return DSP_STATUS_OK;
}

/// z = x y / 2^scale, rounded and saturated.
inline DspStatus g7231MultiplyScaled(const int16_t* x, const int16_t* y, int16_t* z, int count, int scale) {
    if (const DspStatus status = checkVectors(count, x, y, z))
        return status;
    if (scale < 0)
        return DSP_STATUS_BAD_SCALE_FACTOR;
    for (int n = 0; n < count; ++n)
        z[n] = saturate16(scale == 0 ? x[n] * y[n] : roundShift(x[n] * y[n], std::min(scale, 32)));
    return DSP_STATUS_OK;
}

} // namespace vek::g7231
