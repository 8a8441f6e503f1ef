// A first estimate of a frame's pitch lag, from the weighted speech: G.729 clause 3.4 and Annex A clause A.3.4.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

/// The past weighted speech, then the current frame's.
using WeightedSpeech = std::array<float, kMaxLag + kFrameSamples>;

/// A lag in 20..143. A shorter one is preferred to its multiples.
int32_t g729OpenLoopPitch(const WeightedSpeech& speech);

/// The same from every other sample.
int32_t g729OpenLoopPitchFast(const WeightedSpeech& speech);

} // namespace vek::g729
