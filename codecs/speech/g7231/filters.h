// The filters of the codec. Unless a count is given they work on one subframe; dimensions.h has the layout of their
// coefficients and memories.
#pragma once

#include "codecs/speech/g7231/dimensions.h"
#include "dsp/status.h"

namespace vek::g7231 {

/// Q15 factors that move the roots of a predictor towards the origin: a ratio to the powers 1 to 10.
using Damping = std::array<int16_t, kLpcOrder>;

/// A(z / zeros) / A(z / poles), the form of both the perceptual weighting and the formant post-filter.
PoleZeroFilter dampedFilter(const int16_t* lpc, const Damping& zeros, const Damping& poles);

/// y[n] = (filter[0] x[n] - the sum of filter[k] y[n - k]) / 2^scale in place, where `scale` is 12 or 13. The ten
/// outputs before the first are read from `memory`, or are zero without one. Warns when an output was clipped.
DspStatus g7231SynthesisFilter(const int16_t* filter, int16_t* samples, int count, int scale, const int16_t* memory);

/// The synthesis filter with its output left in Q13. Here the predictor's terms are added, and `memory` moves on.
DspStatus g7231SynthesisFilterWide(const int16_t* filter, const int16_t* input, int32_t* output, int16_t* memory);

/// The weighting filter on the output of `g7231SynthesisFilterWide`, with a gain of 2^shift.
DspStatus g7231WeightedSynthesisFilter(const int16_t* filter, const int32_t* input, int shift, int16_t* output,
                                       int16_t* memory);

/// The weighting filter on speech, in place.
DspStatus g7231PerceptualWeightingFilter(const int16_t* filter, int16_t* samples, int16_t* memory);

/// The formant post-filter's pole-zero section; its output is Q16.
DspStatus g7231PoleZeroFilter(const int16_t* filter, const int16_t* input, int32_t* output, int16_t* memory);

/// y[n] = x[n] + gain x[n - lag], with a Q15 gain. The output must not overlap the input.
DspStatus g7231HarmonicFilter(int16_t gain, int lag, const int16_t* input, int16_t* output, int count);

/// Subtracts from `target` what `g7231HarmonicFilter` makes of `ringing`.
DspStatus g7231SubtractHarmonicFilter(int16_t gain, int lag, const int16_t* ringing, int16_t* target);

/// Halves a frame and removes its DC (2.3). `memory` is the last input and the accumulator.
DspStatus g7231RemoveDc(const int16_t* input, int16_t* output, int32_t* memory);

/// y[n] = the sum of filter[k] x[n - k] over k = 0..order, divided by 2^(scale + 1).
DspStatus g7231FirFilter(const int16_t* filter, int order, const int16_t* input, int16_t* output, int count, int scale);

} // namespace vek::g7231
