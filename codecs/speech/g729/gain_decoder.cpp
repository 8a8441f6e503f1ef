/*
 * Turns a gain word into a subframe's pitch and code gains, or makes up gains for an erased
 * subframe. The code gain is sent only as a correction to a level predicted from the last four
 * corrections, so the memory may be updated only after the prediction has been read from it.
 * Concealment pushes a value of its own into the same memory.
 */
#include "codecs/speech/g729/gain_decoder.h"

#include "codecs/speech/g729/gain_tables.h"
#include "codecs/speech/g729/vector_arithmetic.h"

#include <numbers>
#include <numeric>

namespace vek::g729 {
namespace {

constexpr float kMeanEnergyDb = 36;
constexpr GainPredictorMemory kPredictorWeights{0.68F, 0.58F, 0.34F, 0.19F};

/// So many backward subframes in a row mean a steady signal, which can be held for longer.
constexpr int32_t kLongBackwardRun = 30;
constexpr int32_t kSubframesHeldInLongRun = 10;

template <size_t kSecondEntries>
Gains lookUp(const GainCodebook<kSecondEntries>& codebook, size_t word, float predictedGain,
             GainPredictorMemory& memory) {
    // Codes are not entry numbers, so both halves of the word go through `entryOfCode`. With 16
    // second entries, word 37 splits into 2 and 5, which select entries 7 and 15.
    const GainEntry& first = codebook.first.entries[codebook.first.entryOfCode[word / kSecondEntries]];
    const GainEntry& second = codebook.second.entries[codebook.second.entryOfCode[word % kSecondEntries]];
    const float factor = first.codeFactor + second.codeFactor;
    pushFront(memory, 2 * decibels(std::max(factor, codebook.leastRememberedFactor)));
    return {first.pitch + second.pitch, factor * predictedGain};
}

/// At 11.8 kbit/s the first erased frame keeps the level, and then the fade gathers pace.
Gains conceal11k8(GainConcealment& state) {
    const bool longRun = state.backwardSubframeCount == kLongBackwardRun;
    if (state.erasedSubframeCount < kSubframes)
        return {longRun ? 1 : 0.95F, state.previousGains.code};

    // Read before it is lowered, so the first subframe to get here after `noteGoodFrame` still
    // uses 1.
    const float attenuation = state.erasureAttenuation;
    if (!longRun)
        state.erasureAttenuation *= 0.98F;
    else if (state.erasedSubframeCount > kSubframesHeldInLongRun)
        state.erasureAttenuation *= 0.995F;
    return {attenuation * state.previousGains.pitch, attenuation * state.previousGains.code};
}

} // namespace

float g729PredictGainEnergy(const Subframe& fixedVector, const GainPredictorMemory& memory) {
    // The 0.01 keeps the logarithm finite for an all-zero vector.
    const float energy = withWidestVectors([&] { return energyOf(fixedVector); }) + 0.01F;
    const float unpredictedDb = kMeanEnergyDb - decibels(energy / kSubframeSamples);
    // With every memory value at -14 and a mean sample energy of 1, this gives 36 - 1.79 * 14 =
    // 10.94 dB, a gain of about 3.5.
    const float gainDb = std::inner_product(memory.begin(), memory.end(), kPredictorWeights.begin(), unpredictedDb);
    return static_cast<float>(std::exp(gainDb * (std::numbers::ln10 / 20)));
}

Gains applyGainWord(int32_t word, G729FrameType type, float predictedGain, GainPredictorMemory& memory) {
    return type == G729_FRAME_6K4 ? lookUp(kGainCodebook6k4, word, predictedGain, memory)
                                  : lookUp(kGainCodebook, word, predictedGain, memory);
}

void GainConcealment::noteGoodFrame() {
    erasedSubframeCount = 0;
    erasureAttenuation = 1;
}

void GainConcealment::noteSubframe(LpcMode lpcMode) {
    // Stops at 30, since `conceal11k8` tests for equality.
    backwardSubframeCount = lpcMode == LpcMode::Backward ? std::min(backwardSubframeCount + 1, kLongBackwardRun) : 0;
}

Gains GainConcealment::conceal(G729FrameType type, GainPredictorMemory& memory) {
    const float meanDb = std::accumulate(memory.begin(), memory.end(), 0.0F) / memory.size();
    pushFront(memory, std::max(meanDb - 4, kQuietGainErrorDb));

    const Gains gains = type == G729_FRAME_11K8
                            ? conceal11k8(*this)
                            : Gains{std::min(0.9F * previousGains.pitch, 0.9F), 0.98F * previousGains.code};
    // Raised only after use, so the first erased subframe sees 0. The count stops at 11, which is
    // still enough to pass the `> 10` test.
    erasedSubframeCount = std::min(erasedSubframeCount, kSubframesHeldInLongRun) + 1;
    return gains;
}

} // namespace vek::g729
