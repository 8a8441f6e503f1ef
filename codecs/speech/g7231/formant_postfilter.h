// The formant post-filter, which deepens the valleys of the spectrum, and its gain control (G.723.1, 3.8 and 3.9).
#pragma once

#include "codecs/speech/g7231/g7231.h"
#include "dsp/status.h"

namespace vek::g7231 {

/// 1.0 in the Q12 of the gain control.
inline constexpr int16_t kUnityPostfilterGain = 4096;

/// y[n] = x[n] + coefficient x[n - 1] for a subframe. `input` is Q16 and begins with x[-1].
DspStatus g7231TiltCompensation(int16_t coefficient, const int32_t* input, int16_t* output);

/// Moves `gain` sample by sample towards what restores `energy`, an eighth of the subframe's energy before filtering,
/// and applies it together with the doubling that brings the signal to its output level.
DspStatus g7231PostfilterGainScale(int32_t energy, int16_t* samples, int16_t* gain);

/// Filters a synthesised subframe in place.
void g7231FormantPostfilter(G7231DecoderState& state, int16_t* samples, const int16_t* lpc);

} // namespace vek::g7231
