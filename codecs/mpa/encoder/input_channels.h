// From a frame of the caller's PCM to subband samples.
#pragma once

#include "codecs/mpa/common/analysis_bank.h"
#include "codecs/mpa/encoder/stream_setup.h"

#include <array>

namespace vek::mpa::encoder {

/// What Layer II keeps of the frames before, for its psychoacoustic model and its LFE filter.
inline constexpr int kLayer2KeptSamples = 480;

struct InputChannel {
    /// At the rate of the stream, on the 16-bit scale: what the layer keeps of earlier frames, then the newest frame.
    alignas(32) std::array<float, kLayer2KeptSamples + kMaxFrameSamples> pcm;
    MpaAnalysisState analysis{DSP_RECORD_KIND_ANALYSIS_BANK};
};

using InputChannels = std::array<InputChannel, kMaxInputChannels>;

/// Puts a frame of interleaved PCM behind the last `keptSamples` of each channel.
void appendFrame(InputChannels& channels, const MpaStreamSetup& stream, const int16_t* pcm, int keptSamples);

/// Passes a frame's worth of samples, from `pcm[first]` on, through the filter bank.
void analyseFrame(InputChannel& channel, const MpaStreamSetup& stream, int first, float* subbands);

} // namespace vek::mpa::encoder
