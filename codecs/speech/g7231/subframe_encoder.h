// Analysis by synthesis: the excitation of one subframe, chosen by what it sounds like behind the synthesis and
// weighting filters (G.723.1, 2.12 to 2.19).
#pragma once

#include "codecs/speech/g7231/frame_format.h"
#include "codecs/speech/g7231/g7231.h"
#include "codecs/speech/g7231/lpc_analysis.h"

namespace vek::g7231 {

/// y[n] = x[n] - gain x[n - lag], Q15.
struct HarmonicWeighting {
    int16_t lag;
    int16_t gain;
};

/// The filters between a subframe's excitation and its target, in their order.
struct FilterChain {
    const SynthesisFilter& synthesis;
    const PoleZeroFilter& weighting;
    const HarmonicWeighting& harmonic;
};

/// Fills in the subframe's fields, and moves the excitation and the filters' memories on. `target` is used up.
void encodeSubframe(G7231EncoderState& state, const FilterChain& filters, Subframe& target, SineFlag sineFlag,
                    int subframe, G7231FrameParams& params);

/// Moves the taming errors and the filters' memories on by a subframe that had this excitation.
void updateMemories(G7231EncoderState& state, const SynthesisFilter& synthesis, const PoleZeroFilter& weighting,
                    const int16_t* excitation, int subframe, const G7231FrameParams& params);

} // namespace vek::g7231
