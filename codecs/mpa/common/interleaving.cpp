/*
 * Copies samples between the two layouts after one shared check of the arguments. Errors lie below
 * DSP_STATUS_OK and end the call before anything is written, while the misalignment warning is
 * carried past the copy and returned after it.
 */
#include "codecs/mpa/common/interleaving.h"

#include "dsp/simd.h"

#include <algorithm>

namespace vek {
namespace {

template <class Sample>
DspStatus checkArrays(const Sample* interleaved, const Sample* const* separate, int32_t channels, int32_t len) {
    if (anyNull(interleaved, separate))
        return DSP_STATUS_NULL_POINTER;
    if (channels < 1)
        return DSP_STATUS_BAD_CHANNEL_COUNT;
    if (len < 1)
        return DSP_STATUS_BAD_SIZE;
    // The list of pointers can be walked only now that `channels` is known to be positive. One
    // null channel refuses the whole call.
    if (std::count(separate, separate + channels, nullptr) > 0)
        return DSP_STATUS_NULL_POINTER;
    const bool misaligned = mpa::misaligned(interleaved) || std::any_of(separate, separate + channels, mpa::misaligned);
    return misaligned ? DSP_STATUS_WARN_MISALIGNED : DSP_STATUS_OK;
}

/// `src` may lie at any address, as PCM does in a buffer of bytes.
template <class Sample>
void split(const Sample* src, size_t channels, size_t len, Sample* const* dst) {
    // Loading through byte addresses frees the reads from the alignment of `Sample`. With two
    // channels, sample 3 of channel 1 comes from element 3 * 2 + 1 = 7.
    const auto* bytes = reinterpret_cast<const uint8_t*>(src);
    for (size_t channel = 0; channel < channels; ++channel) {
        Sample* const samples = dst[channel];
        for (size_t i = 0; i < len; ++i)
            samples[i] = loadVector<Sample>(bytes + (i * channels + channel) * sizeof(Sample));
    }
}

template <class Sample>
DspStatus deinterleave(const Sample* src, int32_t channels, int32_t len, Sample* const* dst) {
    const DspStatus status = checkArrays<Sample>(src, dst, channels, len);
    if (status < DSP_STATUS_OK)
        return status;
    if (channels == 2) // The usual case, which vectorises once the count is a constant.
        withWidestVectors([=] { split(src, 2, len, dst); });
    else
        split(src, channels, len, dst);
    return status;
}

} // namespace

DspStatus mpaDeinterleaveI16(const int16_t* src, int32_t channels, int32_t len, int16_t* const* dst) {
    return deinterleave(src, channels, len, dst);
}

DspStatus mpaDeinterleaveF32(const float* src, int32_t channels, int32_t len, float* const* dst) {
    return deinterleave(src, channels, len, dst);
}

DspStatus mpaInterleaveF32(const float* const* src, int32_t channels, int32_t len, float* dst) {
    const DspStatus status = checkArrays<float>(dst, src, channels, len);
    if (status < DSP_STATUS_OK)
        return status;
    // With the channels in the inner loop `dst` only moves forward: for two channels it takes
    // src[0][0], src[1][0], src[0][1] and so on.
    for (int32_t i = 0; i < len; ++i)
        for (int32_t channel = 0; channel < channels; ++channel)
            *dst++ = src[channel][i];
    return status;
}

} // namespace vek
