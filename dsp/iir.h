// An IIR filter of any order in transposed direct form II, kept in a caller's buffer.
#pragma once

#include "dsp/alignment.h"
#include "dsp/status.h"

namespace vek {

/// The header of a filter; its two arrays follow it. It points into its own buffer, so a copy is not a new filter.
struct DspIirState {
    DspRecordKind kind;
    float* coefficients; ///< b0..bN, then a1..aN, all divided by a0.
    float* delayLine;    ///< N values and a zero.
    int32_t order;       ///< N
};

namespace detail {

inline constexpr size_t kIirHeaderBytes = 48;

constexpr size_t iirArrayBytes(size_t floats) {
    return roundUp(floats * sizeof(float), 16);
}

} // namespace detail

/// The bytes of buffer that a filter needs, wherever the buffer starts.
constexpr size_t iirStateSize(size_t order) {
    return kRecordAlignment + detail::kIirHeaderBytes + detail::iirArrayBytes(2 * order + 1) +
           detail::iirArrayBytes(order + 1);
}

/// Reports `iirStateSize(order)`.
DspStatus fltIirStateSizeF32(int32_t order, int32_t* size);

/// Builds a filter in `buffer`. `taps` holds b0..bN and then a0..aN, and an a0 of zero is DSP_STATUS_DIVIDE_BY_ZERO.
/// `delay` holds the N initial delay values, or is null for zeros.
DspStatus fltIirInitF32(DspIirState** state, const float* taps, int32_t order, const float* delay, uint8_t* buffer);

/// Filters a block, carrying on from the one before.
DspStatus fltIirInPlaceF32(float* srcDst, int32_t len, DspIirState* state);

} // namespace vek
