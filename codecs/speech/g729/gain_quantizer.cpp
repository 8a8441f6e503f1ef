/*
 * Chooses the gain word for a subframe by minimizing a quadratic error in the two gains. It solves
 * for the unquantized optimum, uses that to pick a starting entry in each stage, and tries only a
 * short run of entries from there. The chosen word then goes through the decoder's
 * `applyGainWord`, so the gains and the predictor memory come out as they do when the word is
 * decoded.
 */
#include "codecs/speech/g729/gain_quantizer.h"

#include "codecs/speech/g729/gain_tables.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

// Caps only the optimum, which steers where the search starts; `kTamedPitchGainLimit` is what
// rules out candidates.
constexpr float kLargestTamedOptimum = 0.94F;
constexpr float kTamedPitchGainLimit = 0.9999F;

/// The entries of each stage lie roughly along a line. The optimum is split into its parts along the two lines, and
/// each part's place among the thresholds tells where the run of entries worth trying starts.
template <size_t kFirstThresholds, size_t kSecondThresholds>
struct Preselection {
    std::array<std::array<float, 2>, 2> lines;
    // The reciprocal of `lines[1][0] - lines[0][0]`, so it has to change with the lines: 1 /
    // (0.481389 - 31.134575) = -0.032623.
    float inverseDeterminant;
    // There are as many thresholds as the stage has entries beyond the searched run. Passing all 4
    // starts a run of 4 at entry 4, which ends at the last of 8 entries.
    std::array<float, kFirstThresholds> firstThresholds;
    std::array<float, kSecondThresholds> secondThresholds;
};

constexpr Preselection<4, 8> kPreselection{
    .lines = {{{31.134575F, 1.612322F}, {0.481389F, 0.053056F}}},
    .inverseDeterminant = -0.032623F,
    .firstThresholds = {0.659681F, 0.755274F, 1.207205F, 1.987740F},
    .secondThresholds = {0.429912F, 0.494045F, 0.618737F, 0.650676F, 0.717949F, 0.770050F, 0.850628F, 0.932089F},
};

constexpr Preselection<2, 2> kPreselection6k4{
    .lines = {{{36.632507F, 2.514171F}, {0.399259F, 0.073709F}}},
    .inverseDeterminant = -0.027599F,
    .firstThresholds = {1.210869F, 2.401702F},
    .secondThresholds = {0.525915F, 0.767320F},
};

/// An entry of each stage.
struct EntryPair {
    size_t first;
    size_t second;
};

/// Where the error is least without quantization.
Gains optimumOf(const ErrorTerms& terms, bool tamed) {
    const double product = terms.product;
    // Setting both partial derivatives of the error to 0 gives two linear equations, solved here
    // in closed form. Doubles limit the cancellation in the determinant.
    const double scale = -1 / (4.0 * terms.pitchSquared * terms.codeSquared - product * product);
    const auto pitch = static_cast<float>((2.0 * terms.codeSquared * terms.pitch - product * terms.code) * scale);
    const auto code = static_cast<float>((2.0 * terms.pitchSquared * terms.code - product * terms.pitch) * scale);
    return {tamed ? std::min(pitch, kLargestTamedOptimum) : pitch, code};
}

/// The predicted gain is a power of ten, so it is positive and scales the thresholds without turning their order.
template <class Table>
EntryPair preselect(const Table& table, Gains optimum, float predictedGain) {
    const auto& lines = table.lines;
    // Entries hold factors of the predicted gain, but the optimum holds an absolute code gain, so
    // the thresholds are scaled to match. They ascend, which makes the count the index of the
    // starting entry.
    const auto passed = [&](const auto& thresholds, float part) -> size_t {
        return std::count_if(thresholds.begin(), thresholds.end(), [&](float threshold) {
            return threshold * predictedGain < part * table.inverseDeterminant;
        });
    };
    const float firstPart =
        (optimum.pitch * lines[0][0] - lines[0][1]) * lines[1][0] * predictedGain - lines[0][0] * optimum.code;
    // With a predicted gain of 1 and an optimum of 0.8 and 1, the scaled parts are about 0.650 and
    // 0.782. They pass 0 and 6 thresholds of `kPreselection`, so the search covers first entries 0
    // to 3 and second entries 6 to 13.
    const float secondPart = optimum.code - (lines[0][0] * optimum.pitch + lines[1][1]) * predictedGain;
    return {passed(table.firstThresholds, firstPart), passed(table.secondThresholds, secondPart)};
}

/// The word of the best of `kFirstRun` by `kSecondRun` entries from `start`; that of `start` when taming rules out all.
template <size_t kFirstRun, size_t kSecondRun, class Codebook>
int32_t searchRuns(const Codebook& codebook, const ErrorTerms& terms, float predictedGain, EntryPair start,
                   bool tamed) {
    const float pitchLimit = tamed ? kTamedPitchGainLimit : kLargestFloat;
    std::array<float, kFirstRun * kSecondRun> errors;
    for (size_t i = 0; i < kFirstRun; ++i) {
        const GainEntry first = codebook.first.entries[start.first + i];
        for (size_t j = 0; j < kSecondRun; ++j) {
            const GainEntry& second = codebook.second.entries[start.second + j];
            const float pitch = first.pitch + second.pitch;
            const float code = (first.codeFactor + second.codeFactor) * predictedGain;
            // A constant term would not change the ranking and is left out, so the error may be
            // negative.
            const float error = pitch * pitch * terms.pitchSquared + pitch * terms.pitch +
                                code * code * terms.codeSquared + code * terms.code + pitch * code * terms.product;
            errors[i * kSecondRun + j] = pitch < pitchLimit ? error : kLargestFloat;
        }
    }
    const size_t best = indexOfSmallest(errors);
    // Starting from entries 0 and 6 with second runs of 8, a best index of 13 means entries 1 and
    // 11. Their codes 1 and 13 make the word 1 * 16 + 13 = 29.
    return codebook.first.codeOfEntry[start.first + best / kSecondRun] * codebook.second.entries.size() +
           codebook.second.codeOfEntry[start.second + best % kSecondRun];
}

EntryPair g729PreselectGains(Gains optimum, float predictedGain) {
    return preselect(kPreselection, optimum, predictedGain);
}

EntryPair g729PreselectGains6k4(Gains optimum, float predictedGain) {
    return preselect(kPreselection6k4, optimum, predictedGain);
}

int32_t g729SearchGainCodebook(const ErrorTerms& terms, float predictedGain, EntryPair start, bool tamed) {
    return searchRuns<4, 8>(kGainCodebook, terms, predictedGain, start, tamed);
}

int32_t g729SearchGainCodebook6k4(const ErrorTerms& terms, float predictedGain, EntryPair start, bool tamed) {
    return searchRuns<6, 6>(kGainCodebook6k4, terms, predictedGain, start, tamed);
}

} // namespace

QuantizedGains g729QuantizeGains(const ErrorTerms& terms, const Subframe& fixedVector, bool tamed, G729FrameType type,
                                 GainPredictorMemory& memory) {
    // Must come before `applyGainWord`, which changes the memory that the prediction depends on.
    const float predictedGain = g729PredictGainEnergy(fixedVector, memory);
    const int32_t word = withWidestVectors([&] {
        const Gains optimum = optimumOf(terms, tamed);
        if (type == G729_FRAME_6K4)
            return g729SearchGainCodebook6k4(terms, predictedGain, g729PreselectGains6k4(optimum, predictedGain),
                                             tamed);
        return g729SearchGainCodebook(terms, predictedGain, g729PreselectGains(optimum, predictedGain), tamed);
    });
    return {word, applyGainWord(word, type, predictedGain, memory)};
}

} // namespace vek::g729
