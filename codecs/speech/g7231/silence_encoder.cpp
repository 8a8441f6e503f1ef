/*
 * Encodes a frame of background noise by comparing its spectrum and level with those last sent,
 * and makes it a SID frame when they have drifted or a pause begins. Each frame's autocorrelation
 * must enter the state's history, newest first, before the noise encoder reads entry 0 as the
 * current frame. The older entries are averaged into the filter to send, and the frame's own
 * filter takes over when that average fits it badly. Excitation and filters are then built from
 * the quantised description in the state, whether or not this frame sent a new one.
 */
#include "codecs/speech/g7231/silence_encoder.h"

#include "codecs/speech/g7231/comfort_noise.h"
#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/lpc_analysis.h"
#include "codecs/speech/g7231/lsp_decoder.h"
#include "codecs/speech/g7231/lsp_quantizer.h"
#include "codecs/speech/g7231/lsp_search.h"
#include "codecs/speech/g7231/sid_gain.h"
#include "dsp/history.h"

#include <span>

namespace vek::g7231 {
namespace {

// The lags are held as the true values times two to the power of `shift`.
struct ScaledAutocorrelation {
    Autocorrelation lags;
    int16_t shift;
};

/// The sum of up to four autocorrelations, each with a shift of its own.
ScaledAutocorrelation sumOf(std::span<const Autocorrelation> rows, std::span<const int16_t> shifts) {
    constexpr int kGainedBits = 14; // As many as the sum of four 16-bit values leaves free.
    const int commonShift = *std::min_element(shifts.begin(), shifts.end()) + kGainedBits;
    std::array<int32_t, 1 + kLpcOrder> sums{};
    // The row with the smallest shift moves up by 14 bits and a row with a larger shift by less,
    // so that all of them add in one scale.
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t lag = 0; lag < sums.size(); ++lag)
            sums[lag] = addSat32(sums[lag], shiftSat32(rows[row][lag], commonShift - shifts[row]));

    // Lag 0 is the largest of an autocorrelation, so the shift that fits it into 16 bits serves
    // the others. Four lags of 0x4000 with equal shifts s add up to 2^30, which drops 16 bits and
    // leaves 0x4000 with the shift s - 2.
    const int excess = std::max(16 - g7231NormShift(sums[0]), 0);
    ScaledAutocorrelation sum{{}, wrap16(commonShift - excess)};
    for (size_t lag = 0; lag < sums.size(); ++lag)
        sum.lags[lag] = wrap16(sums[lag] >> excess);
    return sum;
}

struct Prediction {
    Lpc lpc;
    int16_t residualEnergy;
};

Prediction predictionOf(const Autocorrelation& autocorrelation) {
    Prediction prediction;
    int16_t sineHistory = 0;
    g7231LevinsonDurbin(autocorrelation.data(), &sineHistory, &prediction.residualEnergy, prediction.lpc.data());
    return prediction;
}

/// The predictor of the three frames before this one.
Lpc g7231ComfortNoiseFilter(const G7231EncoderState& state) {
    const auto rows = std::span(state.cngAutocorrelation).subspan(1);
    return predictionOf(sumOf(rows, std::span(state.cngAutocorrelationShift).subspan(1)).lags).lpc;
}

/// The autocorrelation of the inverse filter's taps, with every lag but 0 doubled.
void g7231LpcAutocorrelation(const Lpc& lpc, Autocorrelation& correlation, int16_t& shift) {
    const int32_t energy = (doubleSat32(g7231Energy(lpc.data(), kLpcOrder)) >> 1) + kLpcOne * kLpcOne;
    // The doubled lags share this shift and can come close to twice the energy, so it stops two
    // bits short of full normalisation.
    shift = wrap16(g7231NormShift(energy) - 2);
    correlation[0] = round16(shiftSat32(energy, shift));
    for (int lag = 1; lag <= kLpcOrder; ++lag) {
        // The product subtracted is the share of the leading tap, which is 1 and not stored in
        // `lpc`; the other taps are the negated coefficients.
        const int64_t sum = sumOfProducts(lpc.data(), lpc.data() + lag, kLpcOrder - lag) - kLpcOne * lpc[lag - 1];
        correlation[lag] = round16(shiftSat32(saturate32(2 * sum), shift));
    }
}

/// True when the filter with this `correlation` leaves little more of the frame than `energy`, which its own does.
bool g7231LpcDistanceTest(const Autocorrelation& correlation, int shift, const Autocorrelation& frame, int16_t energy) {
    constexpr int16_t kTolerance = 7000; // 0.2136
    int64_t residual = 0;
    // The products add up to the frame's energy behind the filter, where the doubled lags stand
    // for the negative ones as well.
    for (int lag = 0; lag <= kLpcOrder; ++lag)
        residual += (frame[lag] >> 2) * correlation[lag];
    // An energy of 1000 allows 1000 + 214 = 1214, which the shift then brings to the scale of the
    // sum.
    return residual <= shiftSat32(energy + multiplyRounded(energy, kTolerance), shift + 8);
}

bool sidFilterFits(const G7231EncoderState& state) {
    return g7231LpcDistanceTest(state.cngSidCorrelation, state.cngSidLpcShift, state.cngAutocorrelation[0],
                                state.cngEnergy[0]);
}

void setSidFilter(G7231EncoderState& state, const Lpc& lpc) {
    state.cngSidLpc = lpc;
    g7231LpcAutocorrelation(lpc, state.cngSidCorrelation, state.cngSidLpcShift);
}

/// Sends the average filter of the last frames, which is the steadier one, unless the noise has just changed.
void describeNoise(G7231EncoderState& state, const Lpc& frameLpc, int16_t gainIndex, G7231FrameParams& params) {
    setSidFilter(state, g7231ComfortNoiseFilter(state));
    // The detector's noise filter takes the average even if the frame's own filter is sent below.
    // Its taps are those of the inverse filter, hence the sign, and tap 0 stays as it is.
    if (state.vadAdaptCount == 0)
        for (int k = 0; k < kLpcOrder; ++k)
            state.vadNoiseLpc[1 + k] = wrap16(-state.cngSidLpc[k]);
    if (!sidFilterFits(state))
        setSidFilter(state, frameLpc);

    Lsp lsp;
    g7231LpcToLsp(state.cngSidLpc.data(), state.prevLsp.data(), lsp.data());
    g7231QuantizeLsp(lsp.data(), state.prevLsp.data(), &params.lspIndex);
    // Decoding the index just chosen keeps the quantised spectrum instead of the exact one. Both
    // steps predict from `prevLsp`, which must still be the last frame's.
    state.cngSidLsp = decodeLspIndex(params.lspIndex, state.prevLsp);
    params.fixedGainIndex[0] = state.cngLastGainIndex = gainIndex;
    state.cngSidGain = g7231DecodeSidGain(gainIndex);
}

} // namespace

void g7231AccumulateAutocorrelation(G7231EncoderState& state, const PerSubframe<Autocorrelation>& autocorrelations,
                                    const PerSubframe<int16_t>& shifts) {
    const ScaledAutocorrelation sum = sumOf(autocorrelations, shifts);
    pushFront(state.cngAutocorrelation, sum.lags);
    pushFront(state.cngAutocorrelationShift, sum.shift);
}

void g7231EncodeComfortNoise(G7231EncoderState& state, G7231FrameParams& params, int16_t* excitation,
                             PerSubframe<SynthesisFilter>& filters) {
    constexpr int kGainTolerance = 3;
    const bool pauseBegins = state.cngPrevFrameKind == FrameKind::Speech;
    const Prediction prediction = predictionOf(state.cngAutocorrelation[0]);
    pushFront(state.cngEnergy, prediction.residualEnergy);
    // The count restarts with each pause, so that energies from before it stay out of the gain.
    state.cngEnergyCount = pauseBegins ? 1 : std::min<int16_t>(state.cngEnergyCount + 1, state.cngEnergy.size());
    const int16_t gainIndex =
        g7231QuantizeSidGain(state.cngEnergy.data(), state.cngAutocorrelationShift.data(), state.cngEnergyCount);

    // `sidFilterFits` reads entry 0 of both histories, so this frame's energy must have been
    // pushed by now. With a last index of 20, an index of 23 is tolerated and 24 sends a new
    // description.
    const bool changed =
        pauseBegins || !sidFilterFits(state) || std::abs(gainIndex - state.cngLastGainIndex) > kGainTolerance;
    params.frameKind = changed ? FrameKind::Sid : FrameKind::Untransmitted;
    if (changed)
        describeNoise(state, prediction.lpc, gainIndex, params);

    state.cngGain = smoothNoiseGain(state.cngGain, state.cngSidGain, state.cngPrevFrameKind);
    g7231RandomExcitation(state.cngSeed, state.cngGain, state.prevExcitation, excitation, params);
    // The interpolation runs from the last frame's spectrum to this one, so `prevLsp` may be
    // replaced only afterwards.
    g7231InterpolateLsp(state.cngSidLsp, state.prevLsp, filters);
    state.prevLsp = state.cngSidLsp;
}

} // namespace vek::g7231
