// The adaptive post-filter of G.729 clause 4.2, which Annex E fades out on steady music.
#pragma once

#include "codecs/speech/g729/frame_format.h"
#include "codecs/speech/g729/pitch_postfilter.h"

namespace vek::g729 {

/// The formant filter is A(z / numeratorGamma) / A(z / denominatorGamma).
struct PostfilterStrength {
    float numeratorGamma;
    float denominatorGamma;
    float pitchWeight;
};

/// For every frame that is not of 11.8 kbit/s.
inline constexpr PostfilterStrength kUsualStrength{0.55F, 0.7F, 0.5F};

/// The most at 11.8 kbit/s.
inline constexpr PostfilterStrength kFullStrength11k8{0.65F, 0.7F, 0.25F};

/// What a post-filter needs to know of a frame besides its samples.
struct SynthesisDescription {
    G729FrameType type;
    PerSubframe<LpFilter> filters;
    PerSubframe<int32_t> lags;
};

struct G729PostfilterState {
    PostfilterStrength strength = kFullStrength11k8;
    FilterMemory synthesisMemory{};
    std::array<float, kPitchPostfilterReach + kSubframeSamples> residualHistory{};
    float gain = 1;
};

/// Filters a frame, whose 30 samples before are read too. Returns its voicing: the last delay that the long-term filter
/// used, or 0 when it found none.
int32_t g729PostfilterControl(G729PostfilterState& state, FrameView synthesis, const SynthesisDescription& frame,
                              bool backwardDominant, Frame& output);

} // namespace vek::g729
