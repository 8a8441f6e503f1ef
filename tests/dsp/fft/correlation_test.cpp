/*
 * Compares cross-correlation and autocorrelation with plain sums in double precision. Each case
 * names the path it is expected to take, direct or FFT, and that decides how strict the comparison
 * is: direct results must equal the rounded sum exactly. Both tests use the same check, since an
 * autocorrelation is the correlation of a signal with itself from lag 0.
 */
#include "dsp/fft/correlation.h"
#include "tests/dsp/float_signals.h"

#include <cmath>

namespace vek::test {
namespace {

enum class Path { Direct, Fft };

/// Direct sums are rounded once. The FFT's error is a few roundings of the inputs' energy, which bounds every lag.
void expectCorrelation(const Floats& actual, const Floats& first, const Floats& second, int64_t lowLag, Path path) {
    const double tolerance = 1e-7 * std::sqrt(first.size() * second.size());
    for (int64_t n = 0; n < std::ssize(actual); ++n) {
        // 64 bits are needed because the cases start at lags up to INT32_MAX and count on from
        // there.
        const int64_t lag = lowLag + n;
        double sum = 0;
        // Limits k to where both signals have samples. With lengths 40 and 30 at lag -45, k would
        // start at 45 but has to stay below 40, so the sum is empty and 0.
        for (int64_t k = std::max<int64_t>(-lag, 0); k < std::min(std::ssize(first), std::ssize(second) - lag); ++k)
            sum += double{first[k]} * second[k + lag];
        // A sum of exactly 0, as at lags without overlap, allows no tolerance even on the FFT
        // path: rounding noise must not show up there.
        ASSERT_NEAR(actual[n], static_cast<float>(sum), path == Path::Fft && sum != 0 ? tolerance : 0) << "lag " << lag;
    }
}

TEST(CrossCorrelation, MatchesPlainSums) {
    struct Case {
        int32_t len1, len2, outLen, lowLag;
        Path path;
    };
    // The pair with 383 and 384 outputs marks the switch between the paths for 700 samples. Others
    // start before the first overlap, run past the last one or have none.
    const Case cases[]{
        {40, 40, 40, 0, Path::Direct},       {11, 11, 11, 0, Path::Direct},     {40, 30, 101, -45, Path::Direct},
        {40, 40, 5, 45, Path::Direct},       {1, 1, 3, -1, Path::Direct},       {9, 9, 9, INT32_MAX, Path::Direct},
        {9, 9, 9, INT32_MIN, Path::Direct},  {700, 700, 383, 0, Path::Direct},  {700, 700, 384, 0, Path::Fft},
        {1000, 1000, 500, -250, Path::Fft},  {513, 512, 1100, -550, Path::Fft}, {400, 6000, 6500, -450, Path::Fft},
        {6000, 500, 5000, -5200, Path::Fft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.len1 << " with " << c.len2 << " from lag " << c.lowLag);
        const Floats first = floatNoise(c.len1, 1);
        const Floats second = floatNoise(c.len2, 2);
        const Floats lags = onBothInstructionSets([&] {
            // An output that is left unwritten stays NaN and fails any comparison.
            Floats dst(c.outLen, NAN);
            EXPECT_EQ(fltCrossCorrelateF32(first.data(), c.len1, second.data(), c.len2, dst.data(), c.outLen, c.lowLag),
                      DSP_STATUS_OK);
            return dst;
        });
        expectCorrelation(lags, first, second, c.lowLag, c.path);
    }
}

TEST(AutoCorrelation, MatchesPlainSums) {
    struct Case {
        int32_t srcLen, outLen;
        Path path;
    };
    // Five samples with eight lags ask for more lags than there are samples, so the last three
    // must be 0.
    const Case cases[]{{5, 8, Path::Direct},  {240, 11, Path::Direct}, {700, 599, Path::Direct},
                       {600, 650, Path::Fft}, {1024, 1024, Path::Fft}, {5000, 600, Path::Fft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outLen << " lags of " << c.srcLen);
        const Floats src = floatNoise(c.srcLen);
        const Floats lags = onBothInstructionSets([&] {
            Floats dst(c.outLen, NAN);
            EXPECT_EQ(fltAutoCorrelateF32(src.data(), c.srcLen, dst.data(), c.outLen), DSP_STATUS_OK);
            return dst;
        });
        expectCorrelation(lags, src, src, 0, c.path);
    }
}

} // namespace
} // namespace vek::test
