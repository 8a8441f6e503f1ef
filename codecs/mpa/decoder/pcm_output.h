// The last stage of every layer: from subband samples to interleaved 16-bit samples.
#pragma once

#include "codecs/mpa/common/dimensions.h"
#include "codecs/mpa/common/synthesis_bank.h"
#include "dsp/conversion.h"
#include "dsp/simd.h"

#include <span>

namespace vek::mpa::decoder {

class PcmOutput {
public:
    /// Runs the channel's filter bank over some time slots.
    void synthesise(int channel, const float* subbands, int slots) {
        mpa::synthesise(_synthesis[channel], subbands, slots, _pcmFloat[channel].data());
    }

    /// For a channel that needs no filter bank.
    std::span<float, kMaxFrameSamples> samples(int channel) { return _pcmFloat[channel]; }

    /// Rounds and interleaves the samples of those time slots.
    void write(int channels, int slots, int16_t* pcm) const {
        const std::array sources{_pcmFloat[0].data(), _pcmFloat[1].data()};
        vecInterleaveF32ToI16(sources.data(), channels, slots * kSubbands, pcm);
    }

private:
    alignas(F32x8) std::array<std::array<float, kMaxFrameSamples>, kMaxBaseChannels> _pcmFloat{};
    std::array<MpaSynthesisState, kMaxBaseChannels> _synthesis{
        {{DSP_RECORD_KIND_SYNTHESIS_BANK}, {DSP_RECORD_KIND_SYNTHESIS_BANK}}};
};

} // namespace vek::mpa::decoder
