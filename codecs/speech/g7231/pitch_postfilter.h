// The pitch post-filter, which adds to the excitation a little of its neighbouring period (G.723.1, 3.6).
#pragma once

#include "codecs/speech/g7231/frame_format.h"
#include "dsp/status.h"

namespace vek::g7231 {

/// Designs one subframe's filter y[n] = scale x[n] + gain x[n + lag], Q15. `excitation` is the normalised frame, with
/// its history before it.
DspStatus g7231PitchPostfilter(int openLoopLag, const int16_t* excitation, int16_t* lag, int16_t* gain, int16_t* scale,
                               int subframe, int32_t rateCode);

/// Filters the frame of `excitation` into `output`; `normalized` is the same signal with three bits of headroom.
void applyPitchPostfilter(const G7231FrameParams& params, const PitchBuffer& normalized, const PitchBuffer& excitation,
                          int16_t* output);

} // namespace vek::g7231
