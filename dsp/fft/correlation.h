// Correlations. Short ones are direct sums in double precision; call these inside `withWidestVectors`.
// The output must not overlap the inputs.
#pragma once

#include "dsp/sliding_sums.h"
#include "dsp/vector_basics.h"

namespace vek {

/// dst[n] = sum over k of src1[k] * src2[k + lowLag + n], for every k at which both exist.
inline DspStatus fltCrossCorrelateF32(const float* src1, int32_t len1, const float* src2, int32_t len2, float* dst,
                                      int32_t outLen, int32_t lowLag) {
    if (const DspStatus status = checkVectors(std::min({len1, len2, outLen}), src1, src2, dst))
        return status;
    detail::SlidingSums<detail::Slide::Forwards>::compute(std::span(src1, len1), std::span(src2, len2), lowLag,
                                                          std::span(dst, outLen));
    return DSP_STATUS_OK;
}

/// dst[k] = sum over n of src[n] * src[n + k], for every n at which both exist.
inline DspStatus fltAutoCorrelateF32(const float* src, int32_t srcLen, float* dst, int32_t outLen) {
    return fltCrossCorrelateF32(src, srcLen, src, srcLen, dst, outLen, 0);
}

} // namespace vek
