/*
 * Picks the weighting factors for each subframe from the shape of the spectrum, then builds and
 * runs the filter they define. Two log area ratios decide between flat and tilted, and that
 * decision is carried from subframe to subframe and across frames in `WeightingAdaptation`, so
 * frames must come in order. The fast variants use fixed factors and need no such state.
 */
#include "codecs/speech/g729/weighting.h"

#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/lsp_conversion.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

using LogAreaRatios = std::array<float, 2>;

constexpr WeightingFactors kFlatSpectrumFactors{0.94F, 0.6F};

// Needs a reflection strictly between -1 and 1; 0.5 gives log10(3), about 0.48.
float logAreaRatio(float reflection) {
    return static_cast<float>(std::log10((1.0 + reflection) / (1.0 - reflection)));
}

/// The thresholds for leaving a state lie beyond those for entering it.
bool isFlat(const LogAreaRatios& ratios, bool wasFlat) {
    // Ratios of -1.6 and 0.5 lie between the two sets of thresholds, so they leave either state as
    // it was.
    return wasFlat ? ratios[0] >= -1.74F || ratios[1] <= 0.65F : ratios[0] > -1.52F || ratios[1] < 0.43F;
}

/// The sharper the strongest resonance, the weaker the weighting.
WeightingFactors tiltedSpectrumFactors(const Lsp& lsp) {
    const Lsf lsf = g729LspToLsf(lsp);
    float closest = kLargestFloat;
    for (int i = 0; i + 1 < kOrder; ++i)
        closest = std::min(closest, lsf[i + 1] - lsf[i]);
    // A smallest gap of 0.08 radians gives 0.52; gaps below 0.05 stay at 0.7 and those above 0.1
    // at 0.4.
    return {0.98F, std::clamp(1 - 6 * closest, 0.4F, 0.7F)};
}

} // namespace

PerSubframe<WeightingFactors> g729AdaptPerceptualWeighting(std::span<const float, 2> reflection,
                                                           const PerSubframe<Lsp>& lsp, WeightingAdaptation& state) {
    PerSubframe<LogAreaRatios> ratios;
    ratios[1] = {logAreaRatio(reflection[0]), logAreaRatio(reflection[1])};
    // The first subframe lies midway between the last frame's ratios and this frame's, so the
    // history may be replaced only afterwards.
    g729LinearCombination(state.weightingLarHistory, 0.5F, ratios[1], 0.5F, ratios[0]);
    state.weightingLarHistory = ratios[1];

    PerSubframe<WeightingFactors> factors;
    for (int sub = 0; sub < kSubframes; ++sub) {
        state.weightingSmooth = isFlat(ratios[sub], state.weightingSmooth);
        factors[sub] = state.weightingSmooth ? kFlatSpectrumFactors : tiltedSpectrumFactors(lsp[sub]);
    }
    return factors;
}

WeightingFilter makeWeightingFilter(const LpFilter& filter, WeightingFactors factors) {
    return {g729WeightLpc(filter, factors.gamma1), g729WeightLpc(filter, factors.gamma2)};
}

void applyWeighting(const WeightingFilter& filter, SubframeView input, SubframeSpan output, FilterMemory& memory) {
    synthesize(filter.denominator, residualOf(filter.numerator, input), output, memory);
}

LpFilter fastWeightingFilter(const LpFilter& quantized) {
    return g729WeightLpc(quantized, 0.75F);
}

LpFilter fastPitchWeightingFilter(const LpFilter& quantized) {
    LpFilter filter = fastWeightingFilter(quantized);
    // Multiplies by 1 - 0.7 z^-1, dropping the term beyond `kOrder`. Running downwards keeps `a[i
    // - 1]` unmodified until it has been used.
    for (int i = kOrder; i > 0; --i)
        filter.a[i] -= 0.7F * filter.a[i - 1];
    return filter;
}

} // namespace vek::g729
