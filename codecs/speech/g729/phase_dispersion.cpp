/*
 * Replaces the fixed-codebook part of an excitation with a smeared copy of it, made by circular
 * convolution with a response picked from the subframe's gains. The pick also depends on the last
 * six pitch gains, the previous code gain and the previous strength. The history must therefore
 * advance once per subframe, in order, through either g729PhaseDispersion or g729ShiftGainHistory.
 */
#include "codecs/speech/g729/phase_dispersion.h"

#include "codecs/speech/g729/filter_tables.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

enum Dispersion : int32_t { kStrong, kMedium, kNone };

constexpr float kUnvoicedGain = 0.6F;
constexpr float kVoicedGain = 0.9F;
constexpr int32_t kOnsetSubframes = 2;

/// The more periodic the signal, the less dispersion; and an onset is kept sharp.
int32_t chooseDispersion(G729PhaseDispersionState& state, Gains gains) {
    pushFront(state.pitchGains, gains.pitch);
    state.onset = gains.code > 2 * state.previousCodeGain ? kOnsetSubframes : std::max(state.onset - 1, 0);
    const auto unvoiced = std::count_if(state.pitchGains.begin(), state.pitchGains.end(),
                                        [](float gain) { return gain < kUnvoicedGain; });

    int32_t dispersion = gains.pitch <= kUnvoicedGain ? kStrong : gains.pitch < kVoicedGain ? kMedium : kNone;
    // An onset weakens the choice by one step, so a pitch gain of 0.5 gives medium. Otherwise
    // three low gains among the six force strong. Failing that, dispersion weakens by at most one
    // step per subframe: after strong, a pitch gain of 1 gives medium first.
    if (state.onset > 0)
        dispersion = std::min<int32_t>(dispersion + 1, kNone);
    else if (unvoiced > 2)
        dispersion = kStrong;
    else
        dispersion = std::min(dispersion, state.previousState + 1);

    state.previousCodeGain = gains.code;
    return state.previousState = dispersion;
}

Subframe convolveCircularly(const Subframe& pulses, const Subframe& response) {
    Subframe sum{};
    forEachPulse(pulses, [&](int position) {
        Subframe moved;
        // The response starts at the pulse and its tail wraps to the front: for position 3,
        // moved[3] is response[0] and moved[0] is response[37].
        std::rotate_copy(response.begin(), response.end() - position, response.end(), moved.begin());
        g729LinearCombination(sum, 1, moved, pulses[position], sum);
    });
    return sum;
}

} // namespace

void g729ShiftGainHistory(G729PhaseDispersionState& state, Gains gains) {
    pushFront(state.pitchGains, gains.pitch);
    state.previousCodeGain = gains.code;
    state.previousState = kNone;
    state.onset = 0;
}

Subframe g729PhaseDispersion(G729PhaseDispersionState& state, SubframeView excitation, Gains gains,
                             const Subframe& fixedVector) {
    const Subframe dispersed = convolveCircularly(fixedVector, kDispersionResponses[chooseDispersion(state, gains)]);
    Subframe result = g729UpdateTarget(gains.code, fixedVector, excitation);
    g729LinearCombination(result, 1, dispersed, gains.code, result);
    return result;
}

} // namespace vek::g729
