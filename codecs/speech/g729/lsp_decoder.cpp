/*
 * Rebuilds LSFs from codebook indices and a moving-average prediction over earlier codebook
 * vectors. The two stages are summed, close neighbours are spread, and addPrediction scales the
 * result, adds the weighted memory and enforces order and spacing. The memory holds codebook
 * vectors rather than LSFs, so predictionResidual must turn the LSFs of an erased frame back into
 * one before they can enter it. Encoder and decoder stay in step only if their memories receive
 * the same vectors.
 */
#include "codecs/speech/g729/lsp_decoder.h"

#include "codecs/speech/g729/lsp_conversion.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

constexpr float kFirstSpacing = 0.0012F;
constexpr float kSecondSpacing = 0.0006F;

template <class Table>
bool isIndexOf(int32_t index, const Table& table) {
    return index >= 0 && index < std::ssize(table);
}

/// Pushes apart, evenly, each pair of neighbours that is closer than `gap`.
void spread(Lsf& vector, float gap) {
    // One pass from the bottom: with a gap of 0.0012, 0.5000 and 0.5004 overlap by 0.0004 and
    // become 0.4996 and 0.5008. Moving a pair can narrow the one before it, which is not visited
    // again.
    for (int i = 0; i + 1 < kOrder; ++i) {
        if (const float overlap = (vector[i] - vector[i + 1] + gap) / 2; overlap > 0) {
            vector[i] -= overlap;
            vector[i + 1] += overlap;
        }
    }
}

Lsf addPrediction(const LsfPredictor& predictor, LsfPredictorMemory& memory, const Lsf& vector) {
    Lsf lsf;
    vecMulF32(vector.data(), predictor.gain.data(), lsf.data(), kOrder);
    for (size_t age = 0; age < memory.size(); ++age)
        for (int i = 0; i < kOrder; ++i)
            lsf[i] += predictor.weights[age][i] * memory[age][i];
    // Enters only after the prediction has been read from the older vectors, and before
    // reordering, which therefore never reaches the memory.
    pushFront(memory, vector);

    // A single pass carries a large value all the way up, but a small one only one place down.
    for (int i = 0; i + 1 < kOrder; ++i)
        if (lsf[i + 1] < lsf[i])
            std::swap(lsf[i], lsf[i + 1]);
    keepApart(lsf, kLeastLsfGap);
    return lsf;
}

} // namespace

DspStatus g729LspCodebookVector(const LspIndices& indices, Lsf& vector) {
    if (!isIndexOf(indices.firstStage, kLsfFirstStage) || !isIndexOf(indices.lowerSecondStage, kLsfSecondStage) ||
        !isIndexOf(indices.upperSecondStage, kLsfSecondStage))
        return DSP_STATUS_OUT_OF_RANGE;
    for (int i = 0; i < kOrder; ++i) {
        const int32_t secondStage = i < kLsfSplit ? indices.lowerSecondStage : indices.upperSecondStage;
        vector[i] = kLsfFirstStage[indices.firstStage][i] + kLsfSecondStage[secondStage][i];
    }
    return DSP_STATUS_OK;
}

Lsf spacedCodebookVector(const LspIndices& indices) {
    // Zeroed because g729LspCodebookVector leaves the vector untouched when it rejects an index.
    Lsf vector{};
    g729LspCodebookVector(indices, vector);
    spread(vector, kFirstSpacing);
    spread(vector, kSecondSpacing);
    return vector;
}

// Undoes the scaling and summing of addPrediction, but not its reordering or spacing. It must see
// the memory as it was before that frame's vector entered.
Lsf predictionResidual(const LsfPredictor& predictor, const LsfPredictorMemory& memory, const Lsf& lsf) {
    Lsf residual = lsf;
    for (size_t age = 0; age < memory.size(); ++age)
        for (int i = 0; i < kOrder; ++i)
            residual[i] -= predictor.weights[age][i] * memory[age][i];
    vecMulInPlaceF32(predictor.inverseGain.data(), residual.data(), kOrder);
    return residual;
}

void keepApart(Lsf& lsf, float gap) {
    // The first value is settled before the loop, so that a rise is passed on to the values above
    // it.
    lsf.front() = std::max(lsf.front(), kLowestLsf);
    for (int i = 0; i + 1 < kOrder; ++i)
        if (lsf[i + 1] - lsf[i] < gap)
            lsf[i + 1] = lsf[i] + gap;
    lsf.back() = std::min(lsf.back(), kHighestLsf);
}

Lsf g729DecodeLsp(const LspIndices& indices, LsfPredictorMemory& memory) {
    return addPrediction(kSpeechPredictors[indices.predictor], memory, spacedCodebookVector(indices));
}

Lsp g729DecodeSidLsp(const SidIndices& indices, LsfPredictorMemory& memory) {
    // SID indices address short lists of rows in the speech codebooks, so they are translated
    // first.
    const LspIndices rows{indices.predictor, kSidFirstStageRows[indices.firstStage], kSidLowerRows[indices.secondStage],
                          kSidUpperRows[indices.secondStage]};
    Lsf vector{};
    g729LspCodebookVector(rows, vector);
    spread(vector, kFirstSpacing);
    return g729LsfToLsp(addPrediction(kNoisePredictors[indices.predictor], memory, vector));
}

DspStatus g729UpdateLspPredictorMemory(int32_t predictor, LsfPredictorMemory& memory, const Lsf& lsf) {
    if (!isIndexOf(predictor, kSpeechPredictors))
        return DSP_STATUS_BAD_LAG;
    pushFront(memory, predictionResidual(kSpeechPredictors[predictor], memory, lsf));
    return DSP_STATUS_OK;
}

} // namespace vek::g729
