// The encoder in a pause: a SID frame when the background noise has changed, and otherwise nothing (G.723.1, A.4).
#pragma once

#include "codecs/speech/g7231/frame_format.h"
#include "codecs/speech/g7231/g7231.h"

namespace vek::g7231 {

/// Enters the sum of a frame's four autocorrelations into the state's record of the last frames.
void g7231AccumulateAutocorrelation(G7231EncoderState& state, const PerSubframe<Autocorrelation>& autocorrelations,
                                    const PerSubframe<int16_t>& shifts);

/// Makes `params` a SID or an untransmitted frame, and gives the excitation and filters that a decoder will have.
void g7231EncodeComfortNoise(G7231EncoderState& state, G7231FrameParams& params, int16_t* excitation,
                             PerSubframe<SynthesisFilter>& filters);

} // namespace vek::g7231
