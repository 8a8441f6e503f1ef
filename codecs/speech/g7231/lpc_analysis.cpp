/*
 * Derives a tenth-order predictor from 180 samples in fixed point. The samples are normalised,
 * windowed and correlated, with one common shift for all lags, and the Levinson-Durbin recursion
 * turns the lags into coefficients. On the way the recursion records in a bit history whether the
 * subframe resembles a pure tone, and the sine detector counts those bits, so it belongs after the
 * recursion.
 */
#include "codecs/speech/g7231/lpc_analysis.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/scaling.h"
#include "dsp/alignment.h"
#include "dsp/constant_math.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

/// Q15.
constexpr auto kHammingWindow = constant::tabulate<int16_t, kAnalysisSamples>(
    [](int n) { return 32768 * (0.54 - 0.46 * constant::cosPi(2.0 * n / (kAnalysisSamples - 1))) + 0.5; });

/// Lags 1 to 10, Q15.
constexpr Lpc kLagWindow = {32749, 32695, 32604, 32477, 32315, 32118, 31887, 31622, 31324, 30995};

/// Zeros follow the window, so that every lag is a sum over the same whole vectors.
constexpr int kSummedSamples = roundUp(kAnalysisSamples);
using WindowedSamples = std::array<int16_t, kSummedSamples + kLpcOrder>;

void g7231WindowMultiply(WindowedSamples& samples) {
    for (int n = 0; n < kAnalysisSamples; ++n)
        samples[n] = multiplyRounded(samples[n], kHammingWindow[n]);
}

/// Returns the shift that normalises lag 0.
int g7231WindowedAutocorrelation(const WindowedSamples& samples, int16_t* autocorrelation) {
    const int32_t energy = g7231Energy(samples.data(), kSummedSamples);
    // Raises lag 0 by 1/1024, as a little white noise would, which keeps the recursion well
    // conditioned. The shift is taken after this, so that the raised value still fits.
    const int32_t withNoiseFloor = addSat32(energy, energy >> 10);
    const int shift = g7231NormShift(withNoiseFloor);
    autocorrelation[0] = round16(withNoiseFloor << shift);
    for (int lag = 1; lag <= kLpcOrder; ++lag) {
        // At lag 10 the last sample read is number kSummedSamples + 9, the end of the padded
        // array.
        const int32_t sum = g7231DotProduct32(samples.data(), &samples[lag], kSummedSamples);
        // The window shrinks lag 1 by about 0.06% and lag 10 by about 5.4%, which widens sharp
        // spectral peaks a little.
        autocorrelation[lag] = round16(g7231MultiplySat32x16(sum << shift, kLagWindow[lag - 1]));
    }
    return shift;
}

/// What the predictor of the given order leaves of the next lag's correlation, scaled like its upper half.
int32_t partialCorrelation(const int16_t* autocorrelation, const int16_t* lpc, int order) {
    // At order 0 the loop is empty, and the result is lag 1 in the upper half.
    int64_t sum = autocorrelation[order + 1] << kLpcScale;
    for (int k = 0; k < order; ++k)
        sum -= lpc[k] * autocorrelation[order - k];
    return saturate32(sum << (16 - kLpcScale));
}

/// `reflection` is Q15.
void raiseOrder(int16_t* lpc, int order, int16_t reflection) {
    // Works inwards from both ends, reading both old values before it replaces either. A middle
    // coefficient meets itself and is written twice with the same result.
    for (int low = 0, high = order - 1; low <= high; ++low, --high) {
        const int16_t lower = lpc[low];
        const int16_t higher = lpc[high];
        lpc[low] = addSat16(lower, multiplyRounded(higher, reflection));
        lpc[high] = addSat16(higher, multiplyRounded(lower, reflection));
    }
    lpc[order] = wrap16(roundShift(-reflection, 2));
}

} // namespace

DspStatus g7231SubframeAutocorrelation(const int16_t* samples, int16_t* shift, int16_t* autocorrelation) {
    if (anyNull(samples, shift, autocorrelation))
        return DSP_STATUS_NULL_POINTER;
    withWidestVectors([=] {
        WindowedSamples windowed;
        std::fill(windowed.begin() + kAnalysisSamples, windowed.end(), 0);
        int16_t sampleShift = kHeadroom;
        g7231NormalizeCopy(samples, windowed.data(), kAnalysisSamples, &sampleShift);
        g7231WindowMultiply(windowed);
        // Correlations are products of two samples, so the shift of the samples counts twice: 3
        // for the samples and 5 for the sum make 11.
        const int sumShift = g7231WindowedAutocorrelation(windowed, autocorrelation);
        *shift = autocorrelation[0] == 0 ? kSilenceShift : wrap16(sumShift + 2 * sampleShift);
    });
    return DSP_STATUS_OK;
}

DspStatus g7231LevinsonDurbin(const int16_t* autocorrelation, int16_t* sineHistory, int16_t* energy, int16_t* lpc) {
    if (anyNull(autocorrelation, sineHistory, energy, lpc))
        return DSP_STATUS_NULL_POINTER;
    constexpr int16_t kSineReflection = 31130; // 0.95
    // After an early stop the higher coefficients stay 0, which leaves a valid predictor of lower
    // order.
    vecZeroI16(lpc, kLpcOrder);
    int16_t error = autocorrelation[0];
    // Stays true when the recursion stops before the second reflection is known, as it does for
    // silence.
    bool sine = true;
    for (int order = 0; order < kLpcOrder; ++order) {
        const int32_t partial = partialCorrelation(autocorrelation, lpc, order);
        // The reflection would reach 1 in magnitude. With silence both sides are 0, so this also
        // prevents a division by zero.
        if (std::abs(int64_t{partial}) >= error << 16)
            break;
        // With lags 16384 and 8192 the reflection is -16384, or -0.5. The first coefficient
        // becomes 4096, 0.5 in Q13, and the error falls to 12288.
        const int16_t reflection = wrap16(-(partial / (2 * error)));
        // A pure tone follows from its last two samples alone, which drives the second reflection
        // towards 1.
        if (order == 1)
            sine = reflection > kSineReflection;
        raiseOrder(lpc, order, reflection);
        error = round16(addSat32(error << 16, g7231MultiplySat32x16(partial, reflection)));
    }
    *sineHistory = wrap16(*sineHistory << 1 | sine);
    *energy = error;
    return DSP_STATUS_OK;
}

SineFlag g7231UpdateSineDetector(int16_t& sineHistory) {
    constexpr int kSineSubframes = 14; // Of the last 15.
    // Drops the oldest of 16 bits in the caller's history. One miss among the remaining 15 still
    // counts as a tone, two do not.
    sineHistory &= INT16_MAX;
    return std::popcount(static_cast<uint16_t>(sineHistory)) >= kSineSubframes ? kSine : kNoSine;
}

} // namespace vek::g7231
