// The excitation of pauses, which encoder and decoder draw alike so that they stay in step (G.723.1, A.4.5).
#pragma once

#include "codecs/speech/g7231/frame_format.h"
#include "codecs/speech/g7231/g7231.h"

namespace vek::g7231 {

/// Every pause starts from this seed.
inline constexpr int16_t kComfortNoiseSeed = 12345;

/// The gain of this frame's noise: that of the SID frame at once after speech, later an eighth of the way towards it.
int16_t smoothNoiseGain(int16_t gain, int16_t sidGain, FrameKind previousKind);

/// A frame of random pitch prediction and random pulses whose level is `gain`. `history` moves on, and `params`
/// receives the lags, lag offsets and adaptive gains that were drawn.
void g7231RandomExcitation(int16_t& seed, int16_t gain, History& history, int16_t* excitation,
                           G7231FrameParams& params);

/// The excitation and the filters of a SID or untransmitted frame.
void g7231DecodeComfortNoise(G7231DecoderState& state, G7231FrameParams& params, int16_t* excitation,
                             PerSubframe<SynthesisFilter>& filters);

} // namespace vek::g7231
