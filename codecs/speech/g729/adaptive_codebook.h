// The past excitation as a codebook: G.729 clause 3.7.1.
#pragma once

#include "codecs/speech/g729/dimensions.h"
#include "dsp/status.h"

#include <algorithm>

namespace vek::g729 {

/// The past excitation, then the current frame's.
using ExcitationBuffer = std::array<float, kExcitationPast + kFrameSamples>;

// The gain with which the fixed codebook's pulses repeat at a short lag is the last pitch gain, within these bounds.
inline constexpr float kLeastSharpGain = 0.2F;
inline constexpr float kMostSharpGain = 0.7945F;

constexpr float sharpGainAfter(Gains gains) {
    return std::clamp(gains.pitch, kLeastSharpGain, kMostSharpGain);
}

/// Continues the excitation that stands before `vector` by repeating it at `lag`, for which it reads up to `lag + 10`
/// samples back. DSP_STATUS_BAD_LAG for a whole part outside 18..145 or a fraction outside -1..1.
DspStatus g729InterpolatedPitchVector(PitchLag lag, SubframeSpan vector);

/// Turns the adaptive vector in `excitation` into the subframe's excitation.
void mixExcitation(Gains gains, const Subframe& fixedVector, SubframeSpan excitation);

} // namespace vek::g729
