// The post-filter of the reduced decoder: G.729 Annex A clause A.4.2.
#pragma once

#include "codecs/speech/g729/postfilter.h"

namespace vek::g729 {

struct FastPostfilterState {
    float gain = 1;
    std::array<float, kMaxLag + kSubframeSamples> residual{};
    std::array<float, kOrder> synthesisMemory{};
    float tiltMemory = 0;
};

/// Filters a frame with forward LPC, whose 10 samples before are read too.
void g729PostfilterFast(FastPostfilterState& state, FrameView synthesis, const SynthesisDescription& frame,
                        Frame& output);

} // namespace vek::g729
