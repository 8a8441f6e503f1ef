// Analysis by synthesis: the excitation of a frame whose filters are settled. G.729 clauses 3.4 to 3.10.
#pragma once

#include "codecs/speech/g729/encoder.h"

namespace vek::g729 {

/// The most of the work block that may be in use when these are called.
inline constexpr size_t kFrameWorkBytes = 2048;

struct FrameFilters {
    PerSubframe<LpFilter> synthesis;        ///< As the decoder will have them.
    PerSubframe<WeightingFilter> weighting; ///< Not for G729_MODE_8K_FAST, which derives its own from `synthesis`.
};

/// Fills in the subframes of `params`, whose type and LPC mode are set, and carries the state's memories on.
void encodeExcitation(G729EncoderState& state, const FrameFilters& filters, G729Mode mode, G729FrameParams& params);

// These carry the same memories through a frame whose excitation is comfort noise, already in the state.
void g729EncodeNonSpeechFrame(G729EncoderState& state, const FrameFilters& filters);
void g729EncodeNonSpeechFrameFast(G729EncoderState& state, const FrameFilters& filters);

} // namespace vek::g729
