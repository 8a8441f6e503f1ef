// Mathematical functions on vectors of floats. A warning does not stop the work: every element is processed.
#pragma once

#include "dsp/status.h"

namespace vek {

/// A negative element becomes `kInvalidResult`, with DSP_STATUS_WARN_SQRT_NEGATIVE. Zeros and NaNs stay as they are.
DspStatus vecSqrtInPlaceF32(float* srcDst, int32_t len);

/// Correct to the last place or its neighbour. In vectors of four or more, results too small for a normal float are 0.
DspStatus vecExpInPlaceF32(float* srcDst, int32_t len);

/// +0 becomes -inf, and an element with its sign bit set `kInvalidResult`. The first of these that is met decides
/// between DSP_STATUS_WARN_LOG_ZERO and DSP_STATUS_WARN_LOG_NEGATIVE.
DspStatus vecLnInPlaceF32(float* srcDst, int32_t len);

/// `src` holds `len` pairs of a real and an imaginary part.
DspStatus vecComplexMagnitudeF32(const float* src, float* dst, int32_t len);

/// What counts as a crossing between two neighbours.
enum DspZeroCrossingMode : int32_t {
    DSP_ZERO_CROSSING_NEGATIVE_PRODUCT = 0, ///< Opposite signs; a zero crosses nothing.
    DSP_ZERO_CROSSING_SIGN_BIT = 1,         ///< Different sign bits, even between zeros.
    DSP_ZERO_CROSSING_HALF_STEPS = 2,       ///< Opposite signs; a step to or from zero counts one half.
};

/// `mode` is a `DspZeroCrossingMode`, or else DSP_STATUS_OUT_OF_RANGE. A negative `len` has no crossings.
DspStatus vecCountZeroCrossingsF32(const float* src, int32_t len, float* count, int32_t mode);

} // namespace vek
