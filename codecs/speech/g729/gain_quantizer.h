// The joint choice of a subframe's two gains: G.729 clause 3.9.2 and Annex D clause D.5.9.
#pragma once

#include "codecs/speech/g729/closed_loop_pitch.h"
#include "codecs/speech/g729/gain_decoder.h"

namespace vek::g729 {

struct QuantizedGains {
    int32_t word;
    Gains gains;
};

/// The gains with the least error. When `tamed`, the pitch gain stays below 1 if any candidate's does. `memory` moves
/// on as the decoder's will.
QuantizedGains g729QuantizeGains(const ErrorTerms& terms, const Subframe& fixedVector, bool tamed, G729FrameType type,
                                 GainPredictorMemory& memory);

} // namespace vek::g729
