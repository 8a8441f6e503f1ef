// The short-term predictor of each subframe (G.723.1, 2.4).
#pragma once

#include "codecs/speech/g7231/dimensions.h"
#include "dsp/status.h"

namespace vek::g7231 {

/// A subframe is analysed together with both of its neighbours.
inline constexpr int kAnalysisSamples = 3 * kSubframeSamples;

/// The shift of a silent autocorrelation, beyond that of any signal.
inline constexpr int16_t kSilenceShift = 40;

/// The windowed autocorrelation of 180 samples, lags 0 to 10, scaled up by `shift` to fill its upper 16 bits.
DspStatus g7231SubframeAutocorrelation(const int16_t* samples, int16_t* shift, int16_t* autocorrelation);

/// The predictor and its residual energy. The recursion stops at an order that would be unstable. `sineHistory` is
/// shifted left, and gains a 1 when the spectrum looks like that of a pure tone.
DspStatus g7231LevinsonDurbin(const int16_t* autocorrelation, int16_t* sineHistory, int16_t* energy, int16_t* lpc);

/// What the last 15 subframes say of the signal.
enum SineFlag : int16_t { kSine = -1, kNoSine = 1 };

SineFlag g7231UpdateSineDetector(int16_t& sineHistory);

} // namespace vek::g7231
