// Correlations. Short ones are direct sums in double precision; call these inside `withWidestVectors`. Long ones go
// through the FFT, in single precision, and may run out of memory. The output must not overlap the inputs.
#pragma once

#include "dsp/sliding_sums.h"
#include "dsp/vector_basics.h"

namespace vek {
namespace detail {

/// From this many lags on, of two inputs of one length, the FFT is the faster way.
inline constexpr int64_t kCrossCorrelationFftLags = 384;
inline constexpr int32_t kAutoCorrelationFftLags = 600;

/// The lags from `lowLag` on at which the inputs overlap, as a range of the `outLen` outputs.
constexpr std::pair<int64_t, int64_t> overlappingOutputs(int64_t len1, int64_t len2, int64_t outLen, int64_t lowLag) {
    return {std::clamp<int64_t>(1 - len1 - lowLag, 0, outLen), std::clamp<int64_t>(len2 - lowLag, 0, outLen)};
}

DspStatus crossCorrelateByFft(std::span<const float> src1, std::span<const float> src2, int32_t lowLag,
                              std::span<float> dst);
DspStatus autoCorrelateByFft(std::span<const float> src, std::span<float> dst);

} // namespace detail

/// dst[n] = sum over k of src1[k] * src2[k + lowLag + n], for every k at which both exist.
inline DspStatus fltCrossCorrelateF32(const float* src1, int32_t len1, const float* src2, int32_t len2, float* dst,
                                      int32_t outLen, int32_t lowLag) {
    if (const DspStatus status = checkVectors(std::min({len1, len2, outLen}), src1, src2, dst))
        return status;
    const std::span first(src1, len1);
    const std::span second(src2, len2);
    const auto [begin, end] = detail::overlappingOutputs(len1, len2, outLen, lowLag);
    if ((end - begin) * std::min(len1, len2) >= detail::kCrossCorrelationFftLags * std::max(len1, len2))
        return detail::crossCorrelateByFft(first, second, lowLag, std::span(dst, outLen));
    detail::SlidingSums<detail::Slide::Forwards>::compute(first, second, lowLag, std::span(dst, outLen));
    return DSP_STATUS_OK;
}

/// dst[k] = sum over n of src[n] * src[n + k], for every n at which both exist.
inline DspStatus fltAutoCorrelateF32(const float* src, int32_t srcLen, float* dst, int32_t outLen) {
    if (const DspStatus status = checkVectors(std::min(srcLen, outLen), src, dst))
        return status;
    const std::span signal(src, srcLen);
    if (std::min(srcLen, outLen) >= detail::kAutoCorrelationFftLags)
        return detail::autoCorrelateByFft(signal, std::span(dst, outLen));
    detail::SlidingSums<detail::Slide::Forwards>::compute(signal, signal, 0, std::span(dst, outLen));
    return DSP_STATUS_OK;
}

} // namespace vek
