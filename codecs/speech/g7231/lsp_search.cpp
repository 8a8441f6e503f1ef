#include "codecs/speech/g7231/lsp_search.h"

#include "codecs/speech/g7231/lsp_decoder.h"
#include "codecs/speech/g7231/scaling.h"

namespace vek::g7231 {
namespace {

/// The powers of 0.994, Q15.
constexpr Lpc kBandwidthExpansion = {32571, 32376, 32182, 31989, 31797, 31606, 31416, 31228, 31040, 30854};

constexpr int kTerms = kLpcOrder / 2 + 1;
constexpr int kLastPoint = kCosines.size() / 2;
constexpr int kCoarseStride = 4;

/// The first halves of the sum polynomial and of the difference polynomial, without their roots at the band's ends.
using Polynomials = std::array<int16_t, 2 * kTerms>;

Polynomials polynomialsOf(const Lpc& lpc) {
    std::array<int32_t, 2 * kTerms> terms;
    int32_t* sum = terms.data();
    int32_t* difference = sum + kTerms;
    sum[0] = difference[0] = 1 << 25;
    for (int k = 0; k + 1 < kTerms; ++k) {
        sum[k + 1] = -sum[k] - ((lpc[k] + lpc[kLpcOrder - 1 - k]) << 12);
        difference[k + 1] = difference[k] - ((lpc[k] - lpc[kLpcOrder - 1 - k]) << 12);
    }
    // The middle term has no mirror image.
    sum[kTerms - 1] >>= 1;
    difference[kTerms - 1] >>= 1;

    Polynomials polynomials;
    g7231NormalizeToI16(terms, polynomials.data());
    return polynomials;
}

/// The value on the unit circle, `point` 256ths of the way to half the sampling rate.
int32_t evaluate(const int16_t* polynomial, size_t point) {
    int64_t value = 0;
    for (size_t m = 0; m < kTerms; ++m)
        value += polynomial[kTerms - 1 - m] * kCosines[m * point % kCosines.size()];
    return saturate32(2 * value);
}

struct Probe {
    int point;
    int32_t value;
};

bool signsDiffer(const Probe& a, const Probe& b) {
    return (a.value < 0) != (b.value < 0);
}

/// Where the line through two neighbouring probes crosses zero.
int16_t rootBetween(const Probe& low, const Probe& high) {
    const int32_t toLow = saturate32(std::abs(int64_t{low.value}));
    const int32_t span = saturate32(std::abs(int64_t{low.value} - high.value));
    const int shift = g7231NormShift(span);
    const int fraction = (toLow << shift >> (16 - kLspStepBits)) / (span << shift >> 16);
    return saturate16((low.point << kLspStepBits) + fraction);
}

/// The roots of the two polynomials alternate. Probes every `stride` points, and halves a step that holds a root.
bool g7231LspRootSearch(const Polynomials& polynomials, int stride, int16_t* lsp) {
    int start = 0;
    for (int root = 0; root < kLpcOrder; ++root) {
        const auto probe = [polynomial = &polynomials[root % 2 * kTerms]](int point) {
            return Probe{point, evaluate(polynomial, point)};
        };
        Probe low = probe(start);
        Probe high = low;
        while (!signsDiffer(low, high)) {
            if (high.point == kLastPoint)
                return false;
            low = high;
            high = probe((low.point | (stride - 1)) + 1);
        }
        while (high.point - low.point > 1) {
            const Probe middle = probe((low.point + high.point) / 2);
            (signsDiffer(low, middle) ? high : low) = middle;
        }
        lsp[root] = rootBetween(low, high);
        start = high.point;
    }
    return true;
}

} // namespace

DspStatus g7231LpcToLsp(const int16_t* lpc, const int16_t* previous, int16_t* lsp) {
    if (anyNull(lpc, previous, lsp))
        return DSP_STATUS_NULL_POINTER;
    Lpc widened;
    g7231MultiplyScaled(lpc, kBandwidthExpansion.data(), widened.data(), kLpcOrder, 15);
    const Polynomials polynomials = polynomialsOf(widened);
    if (!g7231LspRootSearch(polynomials, kCoarseStride, lsp) && !g7231LspRootSearch(polynomials, 1, lsp))
        vecCopyI16(previous, lsp, kLpcOrder);
    return DSP_STATUS_OK;
}

} // namespace vek::g7231
