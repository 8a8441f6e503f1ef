/*
 * Keeps a sliding window of each channel's PCM and splits it into subbands. appendFrame separates
 * the channels, moves the newest kept samples to the front and puts the converted frame behind
 * them; analyseFrame then runs a frame's length of that buffer through the filter bank. It must
 * follow appendFrame, once a frame and with the same start, so that the filter bank sees an
 * unbroken signal.
 */
#include "codecs/mpa/encoder/input_channels.h"

#include "codecs/mpa/common/interleaving.h"
#include "dsp/conversion.h"
#include "dsp/convolution.h"
#include "dsp/simd.h"
#include "dsp/vector_float.h"

namespace vek::mpa::encoder {
namespace {

/// Up-sampling only puts zeros between the samples, and makes up for the level that they take away. The images that
/// this leaves are cut off behind the filter bank.
void convertSamples(const int16_t* samples, const MpaStreamSetup& stream, float* converted) {
    if (stream.upsamplingShift == 0) {
        withWidestVectors([&] { vecConvertI16ToF32(samples, converted, stream.frameSamples); });
        return;
    }
    const int32_t factor = 1 << stream.upsamplingShift, phase = 0;
    std::array<float, kMaxFrameSamples / 2> sparse;
    int32_t count = 0;
    vecConvertI16ToF32(samples, sparse.data(), stream.frameSamples);
    vecMulConstInPlaceF32(static_cast<float>(factor), sparse.data(), stream.frameSamples);
    fltUpsampleF32(sparse.data(), stream.frameSamples, converted, &count, factor, &phase);
}

} // namespace

void appendFrame(InputChannels& channels, const MpaStreamSetup& stream, const int16_t* pcm, int keptSamples) {
    std::array<std::array<int16_t, kMaxFrameSamples>, kMaxInputChannels> separate;
    std::array<int16_t*, kMaxInputChannels> starts;
    std::ranges::transform(separate, starts.begin(), [](auto& samples) { return samples.data(); });
    mpaDeinterleaveI16(pcm, stream.inputChannels(), stream.frameSamples, starts.data());

    for (int channel = 0; channel < stream.inputChannels(); ++channel) {
        float* const buffer = channels[channel].pcm.data();
        // The frame length here is at the stream's rate. With 480 kept and 1152 new samples,
        // 1152..1631 move to 0..479, and the new frame lands at 480.
        std::copy_n(buffer + stream.header.frameSamples(), keptSamples, buffer);
        convertSamples(starts[channel], stream, buffer + keptSamples);
    }
}

void analyseFrame(InputChannel& channel, const MpaStreamSetup& stream, int first, float* subbands) {
    const int slots = stream.header.frameSamples() / kSubbands;
    analyse(channel.analysis, &channel.pcm[first], slots, subbands);

    // At a shift of 1 the signal keeps subbands 0..15, and 16..31 are cleared. At 0 the bound is
    // 32 and nothing is cleared.
    const int firstImage = kSubbands >> stream.upsamplingShift;
    for (int slot = 0; slot < slots; ++slot, subbands += kSubbands)
        std::fill(subbands + firstImage, subbands + kSubbands, 0);
}

} // namespace vek::mpa::encoder
