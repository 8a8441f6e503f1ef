/*
 * Converts LSFs to LSPs by cosine and back, and builds the coefficients of A(z) from LSPs. For the
 * latter, the even- and odd-indexed LSPs each give a symmetric polynomial, and g729LspToLpc joins
 * the two. interpolateFilters does this once per subframe, after firstSubframeLsp has chosen the
 * LSPs of the first.
 */
#include "codecs/speech/g729/lsp_conversion.h"

#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

constexpr int kHalfOrder = kOrder / 2;

/// The first half of a symmetric polynomial of degree 10.
using HalfPolynomial = std::array<float, kHalfOrder + 1>;

/// The product of (1 - 2 lsp z^-1 + z^-2) over every other LSP from `first` on.
HalfPolynomial expandRoots(const Lsp& lsp, int first) {
    HalfPolynomial f{1, -2 * lsp[first]};
    for (int i = 2; i <= kHalfOrder; ++i) {
        const float middle = -2 * lsp[first + 2 * (i - 1)];
        // The polynomial so far is symmetric about i - 1, so its missing coefficient i equals f[i
        // - 2], hence the factor 2. Two roots with middles p and q give f[2] = p * q + 2.
        f[i] = middle * f[i - 1] + 2 * f[i - 2];
        // Runs downwards because each value needs the old ones below it.
        for (int j = i - 1; j > 1; --j)
            f[j] += middle * f[j - 1] + f[j - 2];
        f[1] += middle;
    }
    return f;
}

} // namespace

Lsp g729LsfToLsp(const Lsf& lsf) {
    Lsp lsp;
    std::transform(lsf.begin(), lsf.end(), lsp.begin(), [](double angle) { return std::cos(angle); });
    return lsp;
}

Lsf g729LspToLsf(const Lsp& lsp) {
    Lsf lsf;
    std::transform(lsp.begin(), lsp.end(), lsf.begin(), [](double cosine) { return std::acos(cosine); });
    return lsf;
}

LpFilter g729LspToLpc(const Lsp& lsp) {
    const HalfPolynomial even = expandRoots(lsp, 0);
    const HalfPolynomial odd = expandRoots(lsp, 1);
    LpFilter filter = flatFilter(kOrder);
    for (int i = 1; i <= kHalfOrder; ++i) {
        const float symmetric = even[i] + even[i - 1];   // Times 1 + z^-1.
        const float antisymmetric = odd[i] - odd[i - 1]; // Times 1 - z^-1.
        // One sum and one difference give both ends, a[1] with a[10] up to a[5] with a[6]; a[0]
        // stays 1.
        filter.a[i] = 0.5F * (symmetric + antisymmetric);
        filter.a[kOrder + 1 - i] = 0.5F * (symmetric - antisymmetric);
    }
    return filter;
}

Lsp firstSubframeLsp(const Lsp& previous, const Lsp& current, LpcMode previousMode) {
    Lsp lsp = current;
    if (previousMode == LpcMode::Forward)
        g729LinearCombination(previous, 0.5F, current, 0.5F, lsp);
    return lsp;
}

PerSubframe<LpFilter> interpolateFilters(const Lsp& previous, const Lsp& current, LpcMode previousMode) {
    return {g729LspToLpc(firstSubframeLsp(previous, current, previousMode)), g729LspToLpc(current)};
}

} // namespace vek::g729
