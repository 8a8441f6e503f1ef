#include "codecs/speech/g729/lp_analysis.h"

#include "codecs/speech/g729/vector_arithmetic.h"
#include "codecs/speech/g729/window_tables.h"
#include "dsp/alignment.h"
#include "dsp/constant_math.h"
#include "dsp/fft/correlation.h"

#include <optional>

namespace vek::g729 {
namespace {

/// c[0] + c[1] x + ... + c[5] x^5, where x is the cosine of the frequency.
struct Polynomial {
    std::array<double, 6> c;

    float operator()(double x) const {
        const double xx = x * x;
        return static_cast<float>((c[0] + c[1] * x) + xx * (c[2] + c[3] * x) + xx * xx * (c[4] + c[5] * x));
    }
};

/// A(z) + sign z^-11 A(1/z) on the unit circle, without its root at z = -sign.
Polynomial foldFilter(const LpFilter& filter, float sign) {
    std::array<double, 6> f{1};
    for (int i = 1; i < std::ssize(f); ++i)
        f[i] = filter.a[i] + sign * (filter.a[kOrder + 1 - i] - f[i - 1]);
    // T5(x) + f1 T4(x) + f2 T3(x) + f3 T2(x) + f4 T1(x) + f5 / 2, with the Chebyshev polynomials multiplied out.
    return {{f[5] / 2 - f[3] + f[1], f[4] + 5 - 3 * f[2], 2 * f[3] - 8 * f[1], 4 * f[2] - 20, 8 * f[1], 16}};
}

struct Point {
    float x;
    float y;
};

bool haveOneSign(Point a, Point b) {
    return !(a.y * b.y <= 0);
}

/// Walks from frequency 0 upwards, along a grid of `kIntervals` even steps. The two polynomials' roots alternate.
template <int kIntervals, int kBisections>
class RootSearch {
public:
    explicit RootSearch(const LpFilter& filter) : _polynomials{foldFilter(filter, 1), foldFilter(filter, -1)} {
        for (size_t i = 0; i < _polynomials.size(); ++i)
            std::transform(kGrid.begin(), kGrid.end(), _onGrid[i].begin(), _polynomials[i]);
    }

    /// A stride of two can step over a close pair of roots, so a miss is tried again point by point.
    Lsp findOr(const Lsp& fallback) const {
        for (const int stride : {2, 1})
            if (const std::optional<Lsp> roots = walk(stride))
                return *roots;
        return fallback;
    }

private:
    /// Copies of the last point follow it, for a stride of two and for whole vectors.
    using Grid = std::array<float, roundUp(kIntervals + 2, 8)>;
    static constexpr Grid kGrid = constant::tabulate<float, std::tuple_size_v<Grid>>([](int k) {
        constexpr double kEdge = 0.9997559;
        return std::clamp(constant::cosPi(std::min(k, kIntervals) / double{kIntervals}), -kEdge, kEdge);
    });

    std::optional<Lsp> walk(int stride) const {
        Lsp roots;
        int index = 0;
        float start = kGrid[0];
        for (int root = 0; root < kOrder; ++root) {
            const Polynomial& polynomial = _polynomials[root % 2];
            const auto gridPoint = [&](int k) { return Point{kGrid[k], _onGrid[root % 2][k]}; };
            Point low{start, polynomial(start)};
            while (index < kIntervals && haveOneSign(low, gridPoint(index + stride)))
                low = gridPoint(index += stride);
            if (index >= kIntervals)
                return {};
            if (haveOneSign(low, gridPoint(index + 1)))
                low = gridPoint(++index);
            roots[root] = start = refine(polynomial, low, gridPoint(index + 1));
        }
        return roots;
    }

    static float refine(const Polynomial& polynomial, Point low, Point high) {
        for (int i = 0; i < kBisections; ++i) {
            const float x = (low.x + high.x) / 2;
            const Point middle{x, polynomial(x)};
            (haveOneSign(low, middle) ? low : high) = middle;
        }
        return high.y == low.y ? low.x : low.x - low.y * (high.x - low.x) / (high.y - low.y);
    }

    std::array<Polynomial, 2> _polynomials;
    std::array<Grid, 2> _onGrid;
};

} // namespace

Autocorrelation g729LpAnalysis(const SpeechBuffer& speech) {
    Autocorrelation autocorrelation;
    withWidestVectors([&] {
        SpeechBuffer windowed;
        vecMulF32(speech.data(), kAnalysisWindow.data(), windowed.data(), kAnalysisSamples);
        fltAutoCorrelateF32(windowed.data(), kAnalysisSamples, autocorrelation.data(), std::ssize(autocorrelation));
    });
    autocorrelation[0] = std::max(autocorrelation[0], 1.0F);
    return autocorrelation;
}

Autocorrelation applyLagWindow(Autocorrelation autocorrelation) {
    vecMulInPlaceF32(kLagWindow.data(), &autocorrelation[1], std::ssize(kLagWindow));
    return autocorrelation;
}

Lsp g729LpcToLsp(const LpFilter& filter, const Lsp& previous) {
    return withWidestVectors([&] { return RootSearch<60, 4>(filter).findOr(previous); });
}

Lsp g729LpcToLspFast(const LpFilter& filter, const Lsp& previous) {
    return withWidestVectors([&] { return RootSearch<50, 2>(filter).findOr(previous); });
}

} // namespace vek::g729
