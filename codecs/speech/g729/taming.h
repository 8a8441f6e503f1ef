// After a lost frame, pitch gains above 1 would let the decoder's error grow without end. The encoder follows how much
// such an error would have grown, and holds the gain down when that is too much.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

/// The worst growth in each of the last four subframes, newest first.
using TamingErrors = std::array<float, 4>;

/// Whether the stretch of excitation that `lag` repeats calls for taming.
bool g729TamingTest(PitchLag lag, const TamingErrors& errors);

/// Follows every subframe, of speech or of comfort noise.
void g729TamingUpdate(float pitchGain, int32_t lag, TamingErrors& errors);

} // namespace vek::g729
