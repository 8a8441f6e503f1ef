/*
 * Rebuilds the LSPs of a frame and turns them into synthesis filters. Three codebook entries are
 * added to a prediction from the previous LSPs, and the sum is spread until neighbours keep their
 * distance; if that fails, decodeLspIndex falls back on the previous set. Interpolation then
 * blends the old and new LSPs for each subframe, and each blend is expanded into two polynomials
 * whose combination gives the predictor.
 */
#include "codecs/speech/g7231/lsp_decoder.h"

#include "codecs/speech/g7231/lsp_tables.h"
#include "codecs/speech/g7231/scaling.h"

namespace vek::g7231 {
namespace {

constexpr int kHalfOrder = kLpcOrder / 2;

/// The first half of a symmetric polynomial of degree 10, Q25.
using HalfPolynomial = std::array<int32_t, kHalfOrder + 1>;

/// Pushes neighbours apart until they keep their distance; false when that takes too long.
bool spreadApart(int16_t* lsp, int minDistance) {
    constexpr int kPasses = 10;
    constexpr int16_t kLowest = 384;
    constexpr int16_t kHighest = 32256;
    constexpr int kTolerance = 4;
    // Halving drops the odd unit: LSPs of 1000 and 1101 at distance 256 move by 77 each and end
    // 255 apart. The tolerance accepts this, where an exact test might use up the passes.
    const auto tooClose = [=](int16_t lower, int16_t upper) { return upper - lower < minDistance - kTolerance; };
    for (int pass = 0; pass < kPasses; ++pass) {
        lsp[0] = std::max(lsp[0], kLowest);
        lsp[kLpcOrder - 1] = std::min(lsp[kLpcOrder - 1], kHighest);
        // Pushing a pair apart may squeeze the pair before it, hence the repeated passes and the
        // check of all pairs after each.
        for (int k = 0; k + 1 < kLpcOrder; ++k) {
            const int shortfall = minDistance - (lsp[k + 1] - lsp[k]);
            if (shortfall > 0) {
                lsp[k] = wrap16(lsp[k] - shortfall / 2);
                lsp[k + 1] = wrap16(lsp[k + 1] + shortfall / 2);
            }
        }
        if (std::adjacent_find(lsp, lsp + kLpcOrder, tooClose) == lsp + kLpcOrder)
            return true;
    }
    return false;
}

/// Q15, interpolated to the middle of the LSP's unit.
int16_t negatedCosine(int16_t lsp) {
    const size_t step = static_cast<uint16_t>(lsp) >> kLspStepBits;
    // The low 7 bits place the LSP within its table step, in Q15, and 0x80 adds half a unit. An
    // LSP of 16448 is at step 128 with a fraction of 16512.
    const int fraction = (lsp & 0x7F) << 8 | 0x80;
    const int slope = kCosines[(step + 1) % kCosines.size()] - kCosines[step];
    // Doubling takes Q14 to Q15, where 1.0 does not fit, so both the doubling and the negation
    // saturate.
    return saturate16(-round16(doubleSat32((kCosines[step] << 16) + 2 * slope * fraction)));
}

/// The product of 1 - 2 cos(w) / z + 1 / z^2 over every second LSP from `lsp` on. The first two factors give Q28, and
/// each further one costs a bit.
HalfPolynomial expandRoots(const int16_t* lsp) {
    const int16_t first = negatedCosine(lsp[0]);
    const int16_t second = negatedCosine(lsp[2]);
    // With a and b the negated cosines, the product begins 1, 2(a + b), 2 + 4ab. The shifts bring
    // each of these to Q28.
    HalfPolynomial terms = {1 << 28, (first + second) << 14, first * second + (1 << 29)};
    for (int i = 2; i < kHalfOrder; ++i) {
        const int16_t cosine = negatedCosine(lsp[2 * i]);
        // The old polynomial reads the same from both ends, so its term i + 1 equals term i - 1.
        // The two together, halved, leave that term once.
        terms[i + 1] = addSat32(g7231MultiplySat32x16(terms[i], cosine), terms[i - 1]);
        // Runs downwards because each term needs the old values of the two below it. Terms 0 and 1
        // are updated last for the same reason.
        for (int j = i; j >= 2; --j)
            terms[j] =
                addSat32(addSat32(g7231MultiplySat32x16(terms[j - 1], cosine), terms[j] >> 1), terms[j - 2] >> 1);
        terms[0] >>= 1;
        terms[1] = addSat32(cosine << (16 - i), terms[1]) >> 1;
    }
    return terms;
}

} // namespace

Lsp predictLsp(const int16_t* previous, bool erased) {
    const int16_t predictor = erased ? 23552 : 12288; // 23/32 and 12/32
    Lsp lsp;
    // Only the deviation from the long-term mean is carried over. An LSP 800 above its mean is
    // predicted 300 above it, or 575 after an erasure.
    for (int k = 0; k < kLpcOrder; ++k)
        lsp[k] = wrap16(kLspDc[k] + multiplyRounded(wrap16(previous[k] - kLspDc[k]), predictor));
    return lsp;
}

DspStatus g7231DecodeLsp(const uint8_t* indices, const int16_t* previous, bool erased, int16_t* lsp) {
    if (anyNull(indices, previous, lsp))
        return DSP_STATUS_NULL_POINTER;
    // Stays zero for an erased frame, which thus rests on the prediction alone. The indices are
    // not read then, but the pointer must still not be null.
    Lsp residual{};
    if (!erased) {
        auto* next = std::ranges::copy(kLspBand0[indices[0]], residual.data()).out;
        next = std::ranges::copy(kLspBand1[indices[1]], next).out;
        std::ranges::copy(kLspBand2[indices[2]], next);
    }
    const Lsp predicted = predictLsp(previous, erased);
    for (int k = 0; k < kLpcOrder; ++k)
        lsp[k] = wrap16(predicted[k] + residual[k]);
    const int minDistance = erased ? 512 : 256; // 62.5 Hz and 31.25 Hz
    // The LSPs are written even when the warning is returned, so the caller has to discard them.
    return spreadApart(lsp, minDistance) ? DSP_STATUS_OK : DSP_STATUS_WARN_UNSTABLE;
}

Lsp decodeLspIndex(uint32_t index, const Lsp& previous, bool erased) {
    // The first band is in the top byte: 0x010203 selects entries 1, 2 and 3.
    const std::array<uint8_t, kLspBands> indices = {static_cast<uint8_t>(index >> 16), static_cast<uint8_t>(index >> 8),
                                                    static_cast<uint8_t>(index)};
    Lsp lsp;
    return g7231DecodeLsp(indices.data(), previous.data(), erased, lsp.data()) == DSP_STATUS_OK ? lsp : previous;
}

DspStatus g7231LspToLpc(const int16_t* lsp, int16_t* lpc) {
    if (anyNull(lsp, lpc))
        return DSP_STATUS_NULL_POINTER;
    // The LSPs alternate between the two polynomials: the even ones are roots of the sum, the odd
    // ones of the difference.
    const HalfPolynomial sum = expandRoots(lsp);
    const HalfPolynomial difference = expandRoots(lsp + 1);
    // The argument is twice the coefficient in Q25, so a shift by 13 gives Q13. Saturating again
    // after the negation covers -32768, which has no positive counterpart.
    const auto coefficient = [](int64_t twiceQ25) { return saturate16(-saturate16((twiceQ25 + (1 << 12)) >> 13)); };
    for (int k = 0; k < kHalfOrder; ++k) {
        // The roots at half the sampling rate and at zero join here.
        const int64_t symmetric = int64_t{sum[k + 1]} + sum[k];
        const int64_t antisymmetric = int64_t{difference[k + 1]} - difference[k];
        lpc[k] = coefficient(symmetric + antisymmetric);
        // Mirrored coefficients share the symmetric part and differ in the sign of the
        // antisymmetric one, so each pair of sums yields two.
        lpc[kLpcOrder - 1 - k] = coefficient(symmetric - antisymmetric);
    }
    return DSP_STATUS_OK;
}

void g7231InterpolateLsp(const Lsp& current, const Lsp& previous, PerSubframe<SynthesisFilter>& filters) {
    constexpr int kScale = 14;
    for (int sub = 0; sub < kSubframes; ++sub) {
        // The weights are 4096, 8192, 12288 and 16384, so the last subframe uses the current LSPs
        // alone.
        const int16_t weight = wrap16(((sub + 1) << kScale) / kSubframes);
        Lsp blend;
        // Blending LSPs and not coefficients keeps the filters stable, since a blend of two
        // ordered sets is itself ordered.
        g7231WeightedSum(current.data(), weight, previous.data(), (1 << kScale) - weight, blend.data(), kLpcOrder,
                         kScale);
        filters[sub][0] = kLpcOne / 2;
        g7231LspToLpc(blend.data(), &filters[sub][1]);
    }
}

} // namespace vek::g7231
