// The pitch of the weighted speech: the open-loop lag, and the harmonic noise weighting (G.723.1, 2.9 and 2.11).
//
// Both take samples with three bits of headroom and 145 of their past before them.
#pragma once

#include "dsp/status.h"

namespace vek::g7231 {

/// The lag, 18..142, that best predicts 120 samples. A lag far above a good one must be clearly better, so that
/// multiples of the pitch lose.
DspStatus g7231OpenLoopPitch(const int16_t* samples, int16_t* lag);

/// The comb filter y[n] = x[n] - gain x[n - lag] that hides a subframe's coding noise under its harmonics. The gain is
/// Q15, and 0 unless the subframe is voiced.
DspStatus g7231HarmonicWeightingSearch(int openLoopLag, const int16_t* samples, int16_t* lag, int16_t* gain);

} // namespace vek::g7231
