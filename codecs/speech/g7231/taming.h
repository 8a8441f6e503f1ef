// Error taming. Pitch gains above 1 amplify whatever a decoder got wrong after a lost frame; the encoder tracks the
// worst such growth, and keeps to the weaker gains while it is large.
#pragma once

#include "codecs/speech/g7231/frame_format.h"

namespace vek::g7231 {

/// One error for every 30 samples of the past excitation, the newest first.
using TamingErrors = std::array<int32_t, 5>;

inline constexpr int32_t kInitialTamingError = 4;

/// How many entries of each gain table may be used; they are sorted by how much they amplify.
struct GainBounds {
    int shortLagGains;
    int adaptiveGains;
};

/// The bounds for a subframe whose lag lies between `lowestLag` and `highestLag`.
GainBounds tamedGainBounds(const int32_t* errors, int lowestLag, int highestLag, bool sine);

/// Moves the errors on by a subframe that was predicted with these parameters.
void g7231UpdateTamingError(TamingErrors& errors, int gainIndex, int openLoopLag, int lagOffset, Rate rate);

} // namespace vek::g7231
