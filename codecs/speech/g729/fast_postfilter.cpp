#include "codecs/speech/g729/fast_postfilter.h"

#include "codecs/speech/g729/lag_correlation.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

constexpr int32_t kLagMargin = 3;
constexpr size_t kResponseLength = 22;
constexpr float kTiltWeight = 0.8F;
constexpr float kGainDecay = 0.9F;

/// The long-term filter, with whole delays only. `signal` holds a copy of the residual.
void reinforcePitch(int32_t lag, SubframeView residual, Subframe& signal) {
    const int32_t longest = std::min(lag + kLagMargin, kMaxLag);
    const LagCorrelation peak = g729MaxCorrelationInRange(residual, {longest - 2 * kLagMargin, longest});
    const Signal past(residual.data() - peak.lag, kSubframeSamples);
    const float correlation = std::max(peak.correlation, 0.0F);
    const float pastEnergy = energyOf(past) + 0.5F;
    if (double{correlation} * correlation < 0.5 * pastEnergy * (energyOf(residual) + 0.5F))
        return;
    const float weighted = kUsualStrength.pitchWeight * std::min(correlation, pastEnergy);
    const float pastShare = weighted / (pastEnergy + weighted);
    g729LinearCombination(residual, 1 - pastShare, past, pastShare, signal);
}

float tiltOf(const LpFilter& numerator, const LpFilter& denominator) {
    const Subframe wholeResponse = responseOf(denominator, impulseResponseOf(numerator));
    const Signal response = Signal(wholeResponse).first(kResponseLength);
    const float correlation = dot(response.subspan(1), response.data());
    return correlation > 0 ? kTiltWeight * correlation / energyOf(response) : 0;
}

void restoreLevel(SubframeView synthesis, SubframeSpan filtered, float& gain) {
    if (const float energy = energyOf(filtered); energy < kSmallestNormal)
        gain = 0;
    else
        g729ApplySmoothedGain((1 - kGainDecay) * std::sqrt(energyOf(synthesis) / energy), kGainDecay, filtered, gain);
}

void filterSubframe(FastPostfilterState& state, SubframeView synthesis, const SynthesisDescription& frame, int sub,
                    SubframeSpan output) {
    const LpFilter numerator = g729WeightLpc(frame.filters[sub], kUsualStrength.numeratorGamma);
    const LpFilter denominator = g729WeightLpc(frame.filters[sub], kUsualStrength.denominatorGamma);

    Subframe signal = residualOf(numerator, synthesis);
    const SubframeSpan residual = std::span(state.residual).last<kSubframeSamples>();
    std::copy(signal.begin(), signal.end(), residual.begin());
    if (isSpeech(frame.type))
        reinforcePitch(frame.lags[sub], residual, signal);
    slide(state.residual, kSubframeSamples);

    g729TiltFilter(tiltOf(numerator, denominator), signal, state.tiltMemory);
    synthesize(denominator, signal, output, state.synthesisMemory);
    restoreLevel(synthesis, output, state.gain);
}

} // namespace

void g729PostfilterFast(FastPostfilterState& state, FrameView synthesis, const SynthesisDescription& frame,
                        Frame& output) {
    withWidestVectors([&] {
        for (int sub = 0; sub < kSubframes; ++sub)
            filterSubframe(state, subframeOf(synthesis.data(), sub), frame, sub, subframeOf(output.data(), sub));
    });
}

} // namespace vek::g729
