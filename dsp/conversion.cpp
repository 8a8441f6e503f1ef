/*
 * Merges separate float channels into one run of 16-bit frames, after checking the arguments. One
 * and two channels get loops of their own, and the rest share a general one.
 */
#include "dsp/conversion.h"

#include "dsp/simd.h"

namespace vek {
namespace {

// With the channel count known at compile time, the inner loop can be unrolled and the whole
// vectorized.
template <size_t kChannels>
void interleaveFixed(const float* const* channels, size_t len, int16_t* dst) {
    for (size_t i = 0; i < len; ++i)
        for (size_t channel = 0; channel < kChannels; ++channel)
            dst[i * kChannels + channel] = roundToI16(channels[channel][i]);
}

void interleave(const float* const* channels, size_t numChannels, size_t len, int16_t* dst) {
    if (numChannels == 1)
        interleaveFixed<1>(channels, len, dst);
    else if (numChannels == 2)
        interleaveFixed<2>(channels, len, dst);
    else
        for (size_t channel = 0; channel < numChannels; ++channel)
            for (size_t i = 0; i < len; ++i)
                dst[i * numChannels + channel] = roundToI16(channels[channel][i]);
}

} // namespace

DspStatus vecInterleaveF32ToI16(const float* const* channels, int32_t numChannels, int32_t len, int16_t* dst) {
    // The smaller count stands for both: if either is zero or negative, so is the minimum.
    if (const DspStatus status = checkVectors(std::min(numChannels, len), dst))
        return status;
    // The array itself is tested before its entries are read.
    if (!channels || std::count(channels, channels + numChannels, nullptr) > 0)
        return DSP_STATUS_NULL_POINTER;
    withWidestVectors([=] { interleave(channels, numChannels, len, dst); });
    return DSP_STATUS_OK;
}

} // namespace vek
