#include "codecs/speech/g7231/lsp_quantizer.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/lsp_decoder.h"
#include "codecs/speech/g7231/lsp_tables.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

/// A codebook with one row for each LSP, so that the search scores many entries at a time.
template <size_t kWidth>
using Columns = std::array<std::array<int16_t, kLspBandEntries>, kWidth>;

template <size_t kWidth>
constexpr Columns<kWidth> columnsOf(const LspCodebook<kWidth>& codebook) {
    Columns<kWidth> columns{};
    for (size_t k = 0; k < kWidth; ++k)
        for (int entry = 0; entry < kLspBandEntries; ++entry)
            columns[k][entry] = codebook[entry][k];
    return columns;
}

constexpr auto kBand0 = columnsOf(kLspBand0);
constexpr auto kBand1 = columnsOf(kLspBand1);
constexpr auto kBand2 = columnsOf(kLspBand2);

/// An LSP counts the more, the closer it is to a neighbour: that is where the formants are.
Lsp weightsOf(const int16_t* lsp) {
    Lsp weights;
    for (int k = 0; k < kLpcOrder; ++k) {
        const int below = k > 0 ? lsp[k] - lsp[k - 1] : INT32_MAX;
        const int above = k + 1 < kLpcOrder ? lsp[k + 1] - lsp[k] : INT32_MAX;
        const int distance = std::min(below, above);
        weights[k] = distance > 32 ? wrap16((1 << 20) / distance) : INT16_MAX;
    }
    vecShiftLeftInPlaceI16(headroom16(*std::ranges::max_element(weights)), weights.data(), kLpcOrder);
    return weights;
}

/// The entry that takes the most off the weighted squared error.
template <size_t kWidth>
uint32_t searchBand(const Columns<kWidth>& band, const int16_t* target, const int16_t* weights) {
    std::array<int32_t, kLspBandEntries> scores;
    for (int entry = 0; entry < kLspBandEntries; ++entry) {
        int32_t score = 0; // The entries are below 2^13, so this cannot overflow.
        for (size_t k = 0; k < kWidth; ++k)
            score += (2 * target[k] - band[k][entry]) * multiplyRounded(band[k][entry], weights[k]);
        scores[entry] = score;
    }
    return firstLargest(scores.data(), kLspBandEntries).index;
}

uint32_t g7231LspVqSearch(const int16_t* lsp, const int16_t* previous) {
    const Lsp weights = weightsOf(lsp);
    Lsp target = predictLsp(previous, false);
    for (int k = 0; k < kLpcOrder; ++k)
        target[k] = wrap16(lsp[k] - target[k]);

    uint32_t index = 0;
    size_t first = 0;
    const auto append = [&](const auto& band) {
        index = index << 8 | searchBand(band, &target[first], &weights[first]);
        first += band.size();
    };
    append(kBand0);
    append(kBand1);
    append(kBand2);
    return index;
}

} // namespace

DspStatus g7231QuantizeLsp(const int16_t* lsp, const int16_t* previous, uint32_t* index) {
    if (anyNull(lsp, previous, index))
        return DSP_STATUS_NULL_POINTER;
    *index = withWidestVectors([=] { return g7231LspVqSearch(lsp, previous); });
    return DSP_STATUS_OK;
}

} // namespace vek::g7231
