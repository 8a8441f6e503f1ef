#pragma once

#include "dsp/sliding_sums.h"
#include "dsp/vector_basics.h"

namespace vek {

/// dst[n] = sum over k of taps[k] * src[n - k], added in the order of k in double precision.
///
/// `src` lies `srcOffset` samples into a buffer of `srcLen`, so the history is what stands before it. Samples outside
/// the buffer count as zero and are not read. `dst` must not overlap the inputs. Call it inside `withWidestVectors`.
inline DspStatus fltConvolveF32(const float* taps, int32_t numTaps, const float* src, int32_t srcLen, float* dst,
                                int32_t outLen, int32_t srcOffset) {
    if (const DspStatus status = checkVectors(std::min({numTaps, srcLen, outLen}), taps, src, dst))
        return status;
    const std::span buffer(src - srcOffset, srcLen);
    detail::SlidingSums<detail::Slide::Backwards>::compute(std::span(taps, numTaps), buffer, srcOffset,
                                                           std::span(dst, outLen));
    return DSP_STATUS_OK;
}

/// Writes `len * factor` samples, all zero but for dst[i * factor + *phase] = src[i], and their number to `outLen`.
DspStatus fltUpsampleF32(const float* src, int32_t len, float* dst, int32_t* outLen, int32_t factor,
                         const int32_t* phase);

} // namespace vek
