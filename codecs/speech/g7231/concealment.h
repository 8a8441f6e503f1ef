// An excitation for erased frames, from what the last good frame sounded like (G.723.1, 3.10).
#pragma once

#include "codecs/speech/g7231/dimensions.h"

namespace vek::g7231 {

/// Normalises a good frame's excitation in place by `shift`, and measures its second half: the `energy`, and the pitch
/// `lag`, which is 0 unless it is voiced.
void g7231ConcealmentInfo(PitchBuffer& excitation, int openLoopLag, int16_t& energy, int16_t& shift, int16_t& lag);

/// Fills the frame of `excitation`, whose history is loaded, and `output`. With a `lag` the last pitch period goes on,
/// softer; without one the output is noise of the given gain, and the excitation forgets its past.
void g7231RegenerateExcitation(int lag, int16_t& seed, PitchBuffer& excitation, int16_t* output, int16_t gain);

} // namespace vek::g7231
