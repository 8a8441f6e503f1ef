// From the compatible pair and the transmission channels to the channels that are heard.
#pragma once

#include "codecs/mpa/multichannel/extension_reader.h"

namespace vek::mpa {

using ChannelSamples = std::array<SubbandSamples, kMaxChannelSlots>;

/// How far back a predictor reaches.
inline constexpr int kPredictionReach = (1 << kPredictorDelayBits) - 1 + kMaxPredictorOrder - 1;

/// For each predicted subband of L0 and R0: the last samples of the frame before, then those of this frame.
using PredictionHistory =
    std::array<std::array<std::array<float, kPredictionReach + kMaxSlots>, kPredictedSubbands>, kMaxBaseChannels>;

/// Slots 0 and 1 of `samples` come in as L0 and R0. Afterwards each slot of the extension holds its channel.
void reconstructChannels(const Extension& extension, const ChannelCodes& codes, PredictionHistory& history,
                         ChannelSamples& samples);

} // namespace vek::mpa
