/*
 * Finds the pitch lag of a signal by correlating it with its own past. The open-loop search scores
 * lags by correlation squared over lagged energy and keeps the best as a small floating-point
 * fraction, so that comparing two lags needs no division. The harmonic search takes a lag it is
 * given, compares the few lags around it by the same measure, and turns the winner's correlation
 * into a filter gain. Both entry points check their arguments before they run the search.
 */
#include "codecs/speech/g7231/pitch_estimator.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/scaling.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

constexpr int kLags = kMaxOpenLoopLag - kMinLag + 1;

/// In the order of the past signal: the longest lag first.
using PerLag = std::array<int32_t, kLags>;

/// Correlation squared over energy, as numerator / denominator / 2^exponent with a quotient below 1.
struct PitchScore {
    int32_t numerator;
    int32_t denominator;
    int exponent;
};

/// The energies of `count` stretches of `length` samples, each beginning one sample after the last.
void g7231LaggedEnergies(const int16_t* samples, int length, int32_t* energies, int count) {
    // Only the first sum is computed in full; later ones add the sample that enters and drop the
    // one that leaves. A wrap in the update does no harm while the true energy fits 32 bits.
    int32_t energy = g7231DotProduct32(samples, samples, length);
    for (int i = 0; i < count; ++i) {
        energies[i] = energy;
        energy = addWrap32(energy, samples[i + length] * samples[i + length] - samples[i] * samples[i]);
    }
}

PitchScore scoreOf(int32_t correlation, int32_t energy) {
    const int correlationShift = g7231NormShift(correlation);
    const int energyShift = g7231NormShift(energy);
    const int32_t mantissa = round16(correlation << correlationShift);
    const int32_t square = mantissa * mantissa;
    // Both parts end up in 16384..32767, and a numerator that is not the smaller is then halved,
    // so the quotient lies between 1/2 and 1. A correlation and an energy of 2 give 8192 / 16384
    // with exponent 29.
    const int squareShift = square < 1 << 29;
    const int32_t numerator = square << squareShift >> 15;
    const int32_t denominator = round16(energy << energyShift);
    const int excess = numerator >= denominator;
    return {numerator >> excess, denominator, 2 * correlationShift + squareShift - energyShift - excess};
}

bool beats(const PitchScore& score, const PitchScore& best, bool mayBeMultiple) {
    // A larger exponent means a smaller score. As quotients span only a factor of two, a lead of 2
    // wins even with a quarter taken off, and a negative lead cannot win. Leads of 0 and 1 need
    // the products, which stay below 2^30.
    const int lead = best.exponent - score.exponent;
    if (lead < 0 || lead > 1)
        return lead > 1;
    const int32_t challenge = score.numerator * best.denominator;
    return challenge - (mayBeMultiple ? challenge >> 2 : 0) > (best.numerator >> lead) * score.denominator;
}

int estimateLag(const int16_t* samples) {
    const int16_t* oldest = samples - kMaxOpenLoopLag;
    PerLag correlations;
    slideProducts(samples, kHalfFrameSamples, oldest, correlations.data(), kLags);
    PerLag energies;
    g7231LaggedEnergies(oldest, kHalfFrameSamples, energies.data(), kLags);

    // The result when no lag has a positive correlation.
    int bestLag = kMinLag;
    PitchScore best{16384, INT16_MAX, 30};
    for (int lag = kMinLag; lag <= kMaxOpenLoopLag; ++lag) {
        const int i = kMaxOpenLoopLag - lag;
        // Squaring would hide a negative sign. A positive correlation also implies a nonzero
        // lagged energy.
        if (correlations[i] <= 0)
            continue;
        const PitchScore score = scoreOf(doubleSat32(correlations[i]), doubleSat32(energies[i]));
        // With a best lag of 40, lag 80 must score more than 4/3 as much, while lag 50 only has to
        // be better. On a tie the shorter lag stays.
        if (beats(score, best, lag - bestLag >= kMinLag)) {
            best = score;
            bestLag = lag;
        }
    }
    return bestLag;
}

/// The full gain times the lag's own prediction gain, when the lag predicts more than 3/8 of the energy.
int16_t harmonicGain(int32_t correlation, int32_t laggedEnergy, int32_t energy) {
    constexpr int16_t kFullGain = 10240; // 0.3125
    const int32_t product = energy * laggedEnergy;
    if ((product >> 2) + (product >> 3) >= correlation * correlation)
        return 0;
    // Also catches a lagged energy of 0 before the division.
    if (correlation >= laggedEnergy)
        return kFullGain;
    // Correlation 6000, lagged energy 8000 and energy 9000 pass the test above, as 36 million
    // exceeds 27 million; the quotient 24576 (0.75) gives a gain of 7680.
    return multiplyRounded(wrap16((correlation << 15) / laggedEnergy), kFullGain);
}

void searchHarmonicWeighting(int openLoopLag, const int16_t* samples, int16_t& lag, int16_t& gain) {
    constexpr int kCandidates = 2 * kLagRefinement + 1;
    const int longest = openLoopLag + kLagRefinement;

    // The energies, longest lag first; the correlations likewise; the subframe's own energy.
    std::array<int32_t, 2 * kCandidates + 1> sums;
    g7231LaggedEnergies(samples - longest, kSubframeSamples, sums.data(), kCandidates);
    for (int i = 0; i < kCandidates; ++i)
        sums[kCandidates + i] = g7231DotProduct32(samples, samples - longest + i, kSubframeSamples);
    sums.back() = g7231DotProduct32(samples, samples, kSubframeSamples);
    std::array<int16_t, sums.size()> measures;
    // One shift for all the sums keeps their ratios, and 16-bit measures let the products below
    // fit 32 bits.
    g7231NormalizeToI16(sums, measures.data());

    lag = wrap16(openLoopLag);
    gain = 0;
    int32_t bestSquare = 0;
    int32_t bestEnergy = 1;
    for (int i = kCandidates - 1; i >= 0; --i) {
        const int16_t energy = measures[i];
        const int16_t correlation = measures[kCandidates + i];
        const int32_t square = multiplyRounded(correlation, correlation);
        // Compares square / energy by cross-multiplying. The loop runs from the shortest lag up,
        // so a tie keeps the shorter one.
        if (correlation > 0 && square * bestEnergy > bestSquare * energy) {
            bestSquare = square;
            bestEnergy = energy;
            lag = wrap16(longest - i);
            gain = harmonicGain(correlation, energy, measures.back());
        }
    }
}

} // namespace

DspStatus g7231OpenLoopPitch(const int16_t* samples, int16_t* lag) {
    if (anyNull(samples, lag))
        return DSP_STATUS_NULL_POINTER;
    *lag = wrap16(withWidestVectors([=] { return estimateLag(samples); }));
    return DSP_STATUS_OK;
}

DspStatus g7231HarmonicWeightingSearch(int openLoopLag, const int16_t* samples, int16_t* lag, int16_t* gain) {
    if (anyNull(samples, lag, gain))
        return DSP_STATUS_NULL_POINTER;
    if (openLoopLag < kMinLag || openLoopLag > kMaxOpenLoopLag)
        return DSP_STATUS_BAD_SIZE;
    withWidestVectors([=] { searchHarmonicWeighting(openLoopLag, samples, *lag, *gain); });
    return DSP_STATUS_OK;
}

} // namespace vek::g7231
