/*
 * Searches the LSF codebooks for the indices that decode closest to the given LSFs. Prediction is
 * first removed from the target, so that the search compares plain codebook vectors; the best
 * first stage is then refined by a second. Speech frames search each predictor in full and compare
 * the results, while SID frames let the first stages of both predictors compete for four places.
 * The predictor memory is only read here: it moves on when the chosen indices are decoded.
 */
#include "codecs/speech/g729/lsp_quantizer.h"

#include "codecs/speech/g729/lsp_decoder.h"
#include "codecs/speech/g729/vector_arithmetic.h"

#include <numbers>

namespace vek::g729 {
namespace {

/// A codebook turned so that a vector holds the same value of eight neighbouring entries.
template <size_t kEntries>
using Columns = std::array<std::array<float, kEntries>, kOrder>;

// Swaps the table's two dimensions at compile time; valueOf takes the entry first and the position
// second.
template <size_t kEntries, class ValueOf>
constexpr Columns<kEntries> columnsOf(const ValueOf& valueOf) {
    Columns<kEntries> columns{};
    for (int i = 0; i < kOrder; ++i)
        for (size_t entry = 0; entry < kEntries; ++entry)
            columns[i][entry] = valueOf(entry, i);
    return columns;
}

constexpr auto kFirstStage =
    columnsOf<kLsfFirstStage.size()>([](size_t entry, int i) { return kLsfFirstStage[entry][i]; });
constexpr auto kSecondStage =
    columnsOf<kLsfSecondStage.size()>([](size_t entry, int i) { return kLsfSecondStage[entry][i]; });
// Entries are numbered by SID index and not by codebook row, so a search result can be sent as it
// is.
constexpr auto kSidFirstStage = columnsOf<kSidFirstStageRows.size()>(
    [](size_t entry, int i) { return kLsfFirstStage[kSidFirstStageRows[entry]][i]; });
constexpr auto kSidSecondStage = columnsOf<kSidLowerRows.size()>(
    [](size_t entry, int i) { return kLsfSecondStage[(i < kLsfSplit ? kSidLowerRows : kSidUpperRows)[entry]][i]; });

constexpr Lsf kUnweighted{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

/// What an error in a SID frame's first stage costs under each predictor.
constexpr std::array kSidDistanceFactors{0.0659420714F, 0.126446038F};
constexpr int kSidCandidates = 4;

/// The weighted squared distance of each entry from `target`, over the values from `kBegin` to before `kEnd`.
template <int kBegin = 0, int kEnd = kOrder, size_t kEntries>
std::array<float, kEntries> distancesTo(const Lsf& target, const Lsf& weights, const Columns<kEntries>& codebook) {
    std::array<float, kEntries> distances{};
    for (size_t entry = 0; entry < kEntries; ++entry)
        for (int i = kBegin; i < kEnd; ++i)
            distances[entry] += weights[i] * square(target[i] - codebook[i][entry]);
    return distances;
}

/// An LSF counts more where its neighbours are close, that is at a formant, and a little more in the middle.
Lsf weightsFor(const Lsf& lsf) {
    // The outermost LSFs have a neighbour on one side only, so fixed band edges take the other's
    // place.
    constexpr float kPi = std::numbers::pi_v<float>;
    Lsf weights;
    for (int i = 0; i < kOrder; ++i) {
        const float below = i > 0 ? lsf[i - 1] : 0.04F * kPi;
        const float above = i + 1 < kOrder ? lsf[i + 1] : 0.92F * kPi;
        // Neighbours 0.4 apart give 10 * 0.36 + 1 = 4.6; from 1 radian apart the weight stays at
        // 1.
        weights[i] = 10 * square(std::min(above - below - 1, 0.0F)) + 1;
    }
    weights[4] *= 1.2F;
    weights[5] *= 1.2F;
    return weights;
}

Lsf difference(const Lsf& target, const Lsf& entry) {
    Lsf rest;
    vecSubF32(entry.data(), target.data(), rest.data(), kOrder);
    return rest;
}

/// The weights for an error in the codebook vector, which reaches the LSFs scaled by the predictor's gain.
Lsf weightsBehind(const LsfPredictor& predictor, Lsf weights) {
    for (int i = 0; i < kOrder; ++i)
        weights[i] *= square(predictor.gain[i]);
    return weights;
}

// The distortion is measured on the LSFs, so choices made under different predictors can be
// compared.
struct Choice {
    LspIndices indices;
    float distortion;
};

Choice searchWithPredictor(int32_t predictor, const Lsf& lsf, const Lsf& weights, const LsfPredictorMemory& memory) {
    // The predictor's share is taken out once, which leaves the vector that the two stages should
    // add up to.
    const Lsf target = predictionResidual(kSpeechPredictors[predictor], memory, lsf);
    const int32_t firstStage = indexOfSmallest(distancesTo(target, kUnweighted, kFirstStage));
    const Lsf rest = difference(target, kLsfFirstStage[firstStage]);
    // The two halves of the second stage fill separate values, so each can be searched alone
    // without trying pairs.
    const LspIndices indices{predictor, firstStage,
                             indexOfSmallest(distancesTo<0, kLsfSplit>(rest, weights, kSecondStage)),
                             indexOfSmallest(distancesTo<kLsfSplit, kOrder>(rest, weights, kSecondStage))};

    // The winner is measured again after spacing, since the decoder will space it too and that can
    // change the error. Squaring the predictor's gain into the weights brings the error back to
    // the scale of the LSFs.
    Lsf squaredError = difference(target, spacedCodebookVector(indices));
    vecSquareF32(squaredError.data(), squaredError.data(), kOrder);
    return {indices, dot(squaredError, weightsBehind(kSpeechPredictors[predictor], weights).data())};
}

/// Tries the second stage on the four best first stages of both predictors together.
SidIndices g729SearchSidLsp(const std::array<Lsf, 2>& targets, const Lsf& weights) {
    constexpr int32_t kRows = kSidFirstStageRows.size();
    // Both predictors share one list, so the best four may all come from one of them. Index kRows
    // + 3 stands for predictor 1 and first stage 3.
    std::array<float, 2 * kRows> firstDistances;
    for (size_t predictor = 0; predictor < targets.size(); ++predictor)
        vecMulConstF32(distancesTo(targets[predictor], kUnweighted, kSidFirstStage).data(),
                       kSidDistanceFactors[predictor], &firstDistances[predictor * kRows], kRows);

    SidIndices best{};
    float leastDistance = kLargestFloat;
    for (int candidate = 0; candidate < kSidCandidates; ++candidate) {
        const int32_t closest = indexOfSmallest(firstDistances);
        // Takes the entry out of the running, so that the next round finds the next best.
        firstDistances[closest] = kLargestFloat;
        const int32_t predictor = closest / kRows;
        const int32_t firstStage = closest % kRows;
        const Lsf rest = difference(targets[predictor], kLsfFirstStage[kSidFirstStageRows[firstStage]]);
        // Candidates may have different predictors, so their gains must be in the weights before
        // the distances are compared.
        const auto distances = distancesTo(rest, weightsBehind(kNoisePredictors[predictor], weights), kSidSecondStage);
        // The strict comparison keeps the earlier candidate, the one with the better first stage,
        // when two tie.
        if (const int32_t secondStage = indexOfSmallest(distances); distances[secondStage] < leastDistance) {
            leastDistance = distances[secondStage];
            best = {predictor, firstStage, secondStage, 0};
        }
    }
    return best;
}

} // namespace

LspIndices g729QuantizeLsp(const Lsf& lsf, const LsfPredictorMemory& memory) {
    return withWidestVectors([&] {
        const Lsf weights = weightsFor(lsf);
        const Choice first = searchWithPredictor(0, lsf, weights, memory);
        const Choice second = searchWithPredictor(1, lsf, weights, memory);
        // Predictor 0 wins a tie.
        return second.distortion < first.distortion ? second.indices : first.indices;
    });
}

SidIndices g729QuantizeSidLsp(const Lsf& lsf, const LsfPredictorMemory& memory) {
    // The order matters: the position of a target is the predictor index that is sent.
    const std::array targets{predictionResidual(kNoisePredictors[0], memory, lsf),
                             predictionResidual(kNoisePredictors[1], memory, lsf)};
    return g729SearchSidLsp(targets, weightsFor(lsf));
}

} // namespace vek::g729
