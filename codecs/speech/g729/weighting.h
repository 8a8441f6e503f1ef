// The perceptual weighting filter, which lets more noise lie under the formants: G.729 clause 3.3.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

struct WeightingFactors {
    float gamma1;
    float gamma2;
};

/// W(z) = A(z / gamma1) / A(z / gamma2).
struct WeightingFilter {
    LpFilter numerator;
    LpFilter denominator;
};

struct WeightingAdaptation {
    bool weightingSmooth; ///< The spectrum counts as flat rather than tilted.
    std::array<float, 2> weightingLarHistory;
};

/// The factors of the two subframes, from the frame's first two reflection coefficients and each subframe's LSPs.
PerSubframe<WeightingFactors> g729AdaptPerceptualWeighting(std::span<const float, 2> reflection,
                                                           const PerSubframe<Lsp>& lsp, WeightingAdaptation& state);

WeightingFilter makeWeightingFilter(const LpFilter& filter, WeightingFactors factors);

/// A subframe through W(z), carrying on the `memory` of its outputs. The 30 samples before `input` are read too.
void applyWeighting(const WeightingFilter& filter, SubframeView input, SubframeSpan output, FilterMemory& memory);

// Annex A takes W(z) = A(z) / A(z / 0.75) of the quantized filter, so that it can start from the LP residual.

/// The denominator of that filter.
LpFilter fastWeightingFilter(const LpFilter& quantized);

/// The denominator with a low-pass added, for the open-loop pitch search.
LpFilter fastPitchWeightingFilter(const LpFilter& quantized);

} // namespace vek::g729
