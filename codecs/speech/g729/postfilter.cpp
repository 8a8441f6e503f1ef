/*
 * Post-filters a decoded frame one subframe at a time. The synthesis is turned into a residual by
 * the weighted numerator, given its long-term filtering if the frame is speech, and passed through
 * the weighted denominator, after which tilt and level are corrected. Strength is updated once per
 * frame before the subframes, while residual history, filter memory and gain run on from one
 * subframe to the next, so frames must come in order. The output must not overlap the synthesis,
 * which is read again for the level after the output is written.
 */
#include "codecs/speech/g729/postfilter.h"

#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

/// How much of the formant filter's impulse response tells its gain and its tilt.
constexpr size_t kResponseLength = 20;
constexpr size_t kResponseLength11k8 = 32;

/// From full strength to none in 20 frames.
constexpr PostfilterStrength kStrengthStep{0.0325F, 0.035F, 0.0125F};

constexpr float kGainDecay = 0.9875F;

// Other frame types jump straight to the usual strength; 11.8 kbit/s frames move by one step from
// whatever the last frame left. Coming from the usual strength, a rising step caps the pitch
// weight at once, from 0.5 to 0.25, while the numerator needs four frames to climb from 0.55 to
// 0.65.
PostfilterStrength nextStrength(const PostfilterStrength& strength, G729FrameType type, bool backwardDominant) {
    if (type != G729_FRAME_11K8)
        return kUsualStrength;
    const auto next = [&](float PostfilterStrength::*factor) {
        return backwardDominant ? std::max(strength.*factor - kStrengthStep.*factor, 0.0F)
                                : std::min(strength.*factor + kStrengthStep.*factor, kFullStrength11k8.*factor);
    };
    return {next(&PostfilterStrength::numeratorGamma), next(&PostfilterStrength::denominatorGamma),
            next(&PostfilterStrength::pitchWeight)};
}

/// The length is a multiple of four.
float sumOfMagnitudes(Signal signal) {
    F64x4 sums{};
    for (size_t n = 0; n < signal.size(); n += 4) {
        const F64x4 samples = loadAsDoubles(&signal[n]);
        sums += samples > -samples ? samples : -samples;
    }
    // Summing in doubles and in a fixed lane order keeps rounding small and the result repeatable.
    return static_cast<float>((sums[0] + sums[2]) + (sums[1] + sums[3]));
}

/// The first reflection coefficient of an impulse response.
float g729TiltEstimate(Signal response) {
    const float energy = energyOf(response);
    const float correlation = dot(response.subspan(1), response.data());
    // The bound on the correlation keeps the result within -1..1, and a silent response gives 0
    // instead of a division by zero. A response of 1, 0.5 has energy 1.25 and correlation 0.5,
    // hence -0.4.
    return energy >= kSmallestNormal && std::abs(correlation) <= energy ? -correlation / energy : 0;
}

void g729TiltCompensation(float tilt, float previousSample, SubframeSpan signal) {
    // With a tilt in -1..1 the weight's magnitude is at most 0.9, so the divisor below stays at
    // 0.1 or more. A tilt of -0.4 gives -0.36 and a scale of 1 / 0.64.
    const float weight = (tilt > 0 ? 0.2F : 0.9F) * tilt;
    g729TiltFilter(-weight, signal, previousSample);
    vecMulConstInPlaceF32(1 / (1 - std::abs(weight)), signal.data(), kSubframeSamples);
}

/// Brings the filtered signal back to the level of the synthesis.
void g729PostfilterGainControl(SubframeView synthesis, SubframeSpan filtered, float& gain) {
    // Stays zero for a silent synthesis, so that the gain merely decays.
    float step = 0;
    if (const float wanted = sumOfMagnitudes(synthesis); wanted >= kSmallestNormal) {
        const float actual = sumOfMagnitudes(filtered);
        // With nothing to scale, the ratio would be meaningless; the gain restarts from 0.
        if (actual < kSmallestNormal) {
            gain = 0;
            return;
        }
        // The factor 1 - kGainDecay makes the smoothed gain settle at the ratio itself: for a
        // ratio of 2 the step is 0.025, and 0.025 / 0.0125 is 2.
        step = wanted / actual * (1 - kGainDecay);
    }
    g729ApplySmoothedGain(step, kGainDecay, filtered, gain);
}

/// Returns the subframe's voicing.
int32_t g729Postfilter(G729PostfilterState& state, SubframeView synthesis, const SynthesisDescription& frame, int sub,
                       SubframeSpan output) {
    const LpFilter numerator = g729WeightLpc(frame.filters[sub], state.strength.numeratorGamma);
    const LpFilter denominator = g729WeightLpc(frame.filters[sub], state.strength.denominatorGamma);

    Subframe signal = residualOf(numerator, synthesis);
    const SubframeSpan residual = std::span(state.residualHistory).last<kSubframeSamples>();
    // The copy must come before the pitch filter, which reads the past directly in front of this
    // span and overwrites `signal` with its output.
    std::copy(signal.begin(), signal.end(), residual.begin());
    const int32_t voicing =
        isSpeech(frame.type) ? g729PitchPostfilter(frame.lags[sub], state.strength.pitchWeight, residual, signal) : 0;
    slide(state.residualHistory, kSubframeSamples);
    state.residualHistory.front() = 0; // The history proper is 152 samples; only a lag of 144 reaches beyond.

    Subframe wholeResponse = impulseResponseOf(numerator);
    const auto response =
        std::span(wholeResponse).first(frame.type == G729_FRAME_11K8 ? kResponseLength11k8 : kResponseLength);
    // Running the numerator's response through the denominator in place gives the start of the
    // whole formant filter's response.
    g729SynthesisFilter(denominator, response, response.data(), kAtRest);
    if (const float peakGain = sumOfMagnitudes(response); peakGain > 1)
        vecMulConstInPlaceF32(1 / peakGain, signal.data(), kSubframeSamples);

    // Taken before synthesize moves the memory on: the tilt filter needs the sample just before
    // this subframe, as it was without tilt compensation.
    const float previousSample = state.synthesisMemory.back();
    synthesize(denominator, signal, output, state.synthesisMemory);
    g729TiltCompensation(g729TiltEstimate(response), previousSample, output);
    g729PostfilterGainControl(synthesis, output, state.gain);
    return voicing;
}

} // namespace

int32_t g729PostfilterControl(G729PostfilterState& state, FrameView synthesis, const SynthesisDescription& frame,
                              bool backwardDominant, Frame& output) {
    state.strength = nextStrength(state.strength, frame.type, backwardDominant);
    int32_t voicing = 0;
    for (int sub = 0; sub < kSubframes; ++sub) {
        const int32_t delay = withWidestVectors([&] {
            return g729Postfilter(state, subframeOf(synthesis.data(), sub), frame, sub, subframeOf(output.data(), sub));
        });
        // An unvoiced subframe does not erase an earlier delay: 50 then 0 returns 50.
        voicing = delay != 0 ? delay : voicing;
    }
    return voicing;
}

} // namespace vek::g729
