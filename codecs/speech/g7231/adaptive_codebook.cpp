/*
 * Predicts a subframe by repeating the last pitch period of the past excitation and running a
 * five-tap filter over it. The public function checks the lag, the gain index and the rate, then
 * builds the window and applies the taps. The other entry points take the parameters from a frame
 * and add the fixed vector. The history belongs to the caller and is only read.
 */
#include "codecs/speech/g7231/adaptive_codebook.h"

#include "codecs/speech/g7231/correlation.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

/// Taps are applied in pairs, so a sixth one of zero reads one more sample.
using PaddedWindow = std::array<int16_t, kWindowSamples + 1>;

void g7231AdaptiveTaps(const PaddedWindow& window, const AdaptiveGains& gains, int16_t* vector) {
    std::array<int16_t, kPitchTaps + 1> taps{};
    std::copy_n(gains.begin(), kPitchTaps, taps.begin());
    WideSubframe sums;
    slideProducts(taps.data(), taps.size(), window.data(), sums.data(), kSubframeSamples);
    for (int n = 0; n < kSubframeSamples; ++n)
        vector[n] = roundShiftSat16(sums[n], 14);
}

} // namespace

void g7231AdaptiveWindow(const int16_t* history, int lag, int16_t* window) {
    constexpr int kLead = kPitchTaps / 2;
    // At a lag of 143 the two leading samples are the first two of the history. The lag must be
    // positive, since the loop advances by it.
    const int16_t* period = history + kHistorySamples - lag;
    std::copy_n(period - kLead, kLead, window);
    // For a lag of 40, 40 samples go to window[2] on and the period's first 22 to window[42] on.
    for (int start = kLead; start < kWindowSamples; start += lag)
        std::copy_n(period, std::min(lag, kWindowSamples - start), window + start);
}

DspStatus g7231AdaptiveCodebookVector(int openLoopLag, int lagOffset, int gainIndex, const int16_t* history,
                                      int16_t* vector, int32_t rateCode) {
    if (anyNull(history, vector))
        return DSP_STATUS_NULL_POINTER;
    const bool shortLag = usesShortLagGains(openLoopLag, rateCode);
    if (lagOffset < 0 || lagOffset > 3 || openLoopLag < kMinLag || centreLag(openLoopLag, lagOffset) > kMaxCentreLag)
        return DSP_STATUS_BAD_LAG;
    // The two gain tables have separate sizes, so the limit follows the choice of table.
    if (gainIndex < 0 || gainIndex >= (shortLag ? kShortLagGainCount : kAdaptiveGainCount))
        return DSP_STATUS_BAD_LAG;
    if (!isRateCode(rateCode))
        return DSP_STATUS_OUT_OF_RANGE;

    withWidestVectors([=] {
        PaddedWindow window;
        // The window function fills only kWindowSamples, and the sixth tap reads this one.
        window.back() = 0;
        g7231AdaptiveWindow(history, centreLag(openLoopLag, lagOffset), window.data());
        g7231AdaptiveTaps(window, shortLag ? kShortLagGains[gainIndex] : kAdaptiveGains[gainIndex], vector);
    });
    return DSP_STATUS_OK;
}

void decodeAdaptiveVector(const G7231FrameParams& params, int subframe, const int16_t* history, int16_t* vector) {
    g7231AdaptiveCodebookVector(params.lagOf(subframe), params.lagOffset[subframe], params.adaptiveGainIndex[subframe],
                                history, vector, rateCodeOf(params.rate));
}

void mixExcitation(const Subframe& fixed, const Subframe& adaptive, int16_t* excitation) {
    withWidestVectors([&] {
        // Doubling saturates before the addition: 20000 and -10000 give 22767, not 30000.
        for (int n = 0; n < kSubframeSamples; ++n)
            excitation[n] = addSat16(addSat16(fixed[n], fixed[n]), adaptive[n]);
    });
}

} // namespace vek::g7231
