/*
 * Finds the pitch lag whose past excitation best matches the target behind the filters, and the
 * gain that goes with it. The full search normalises the correlation at each whole lag and
 * interpolates between these values for the fractions. The fast one filters the target backwards
 * once, so that candidates need no filtering, and tries real interpolated vectors, leaving the
 * best in `excitation`. Both settle the whole lag first and refine it by thirds.
 */
#include "codecs/speech/g729/closed_loop_pitch.h"

#include "codecs/speech/g729/adaptive_codebook.h"
#include "codecs/speech/g729/filter_tables.h"
#include "codecs/speech/g729/pitch_lag.h"
#include "codecs/speech/g729/vector_arithmetic.h"
#include "dsp/convolution.h"
#include "dsp/fft/correlation.h"

#include <numeric>

namespace vek::g729 {
namespace {

/// How many lags to each side the interpolation of the correlation reads.
constexpr int32_t kReach = 4;
// `Correlations` is sized by this, so a range passed to the full search may hold at most ten lags.
constexpr int32_t kMostLags = 10;

constexpr float kLargestPitchGain = 1.2F;

/// From `kReach` below the range to `kReach` above it.
using Correlations = std::array<float, kMostLags + 2 * kReach>;

/// The filtered excitation at one lag more: it moves on by a sample, and the response to an `earlier` one is added.
Subframe g729UpdateFilteredExcitation(const Subframe& impulseResponse, const Subframe& filtered, float earlier) {
    Subframe next;
    F32x8 before{};
    for (int n = 0; n < kSubframeSamples; n += kLanes) {
        const auto current = loadVector<F32x8>(&filtered[n]);
        // Each lane takes its left neighbour, the first one from the previous block. The zero that
        // enters at sample 0 leaves room for the new sample's response.
        const F32x8 moved = __builtin_shufflevector(before, current, 7, 8, 9, 10, 11, 12, 13, 14);
        storeVector(&next[n], moved + earlier * loadVector<F32x8>(&impulseResponse[n]));
        before = current;
    }
    return next;
}

Correlations g729NormalizedCorrelation(const float* excitation, const SubframeTarget& target, LagRange lags) {
    Correlations correlations;
    // Only the first lag needs a whole convolution; the others are derived from the one before. At
    // a lag shorter than the subframe this reads on into the current subframe, which must already
    // hold usable samples.
    Subframe filtered = filterExcitation(subframeOf(excitation - lags.first, 0), target.impulseResponse);
    for (int32_t lag = lags.first; lag <= lags.last; ++lag) {
        // The small term keeps a silent vector from dividing by zero.
        correlations[lag - lags.first] = dot(target.signal, filtered.data()) / std::sqrt(energyOf(filtered) + 0.01F);
        filtered = g729UpdateFilteredExcitation(target.impulseResponse, filtered, excitation[-lag - 1]);
    }
    return correlations;
}

constexpr auto kInterpolators = interpolatorPhases<float, 2 * kReach>(kCorrelationInterpolator);

/// The correlation `thirds` (-2..2) of a sample beyond the lag at which `correlation` points.
float g729InterpolateCorrelation(const float* correlation, int32_t thirds) {
    // Two thirds below a lag is one third above the lag before it. So -2 and 1 share phase 1, and
    // a negative fraction starts its window one lag lower.
    const float* lowest = correlation - kReach + (thirds < 0 ? 0 : 1);
    const auto& taps = kInterpolators[(thirds + 3) % 3];
    return std::inner_product(taps.begin(), taps.end(), lowest, 0.0F);
}

/// The thirds around a whole lag that the subframe's pitch word can code.
LagRange fractionsToTry(int32_t lag, LagRange lags, int subframe, G729FrameType type) {
    constexpr LagRange kNone{0, 0};
    constexpr LagRange kAll{-2, 2};
    if (subframe == 0)
        return lag < kFirstWholeOnlyLag ? kAll : kNone;
    if (type != G729_FRAME_6K4)
        return kAll;
    const int32_t offset = lag - lags.first;
    if (offset < kFirstFineOffset || offset > kLastFineOffset)
        return kNone;
    // At either end of the fine range, the fractions that would lead out of it are left out.
    return {offset > kFirstFineOffset ? kAll.first : 0, offset < kLastFineOffset ? kAll.last : 0};
}

} // namespace

Subframe filterExcitation(SubframeView excitation, const Subframe& impulseResponse) {
    Subframe filtered;
    withWidestVectors([&] {
        fltConvolveF32(impulseResponse.data(), kSubframeSamples, excitation.data(), kSubframeSamples, filtered.data(),
                       kSubframeSamples, 0);
    });
    return filtered;
}

Subframe backwardFilter(const Subframe& target, const Subframe& impulseResponse) {
    Subframe correlation;
    withWidestVectors([&] {
        // Element n is the sum of target[i] * impulseResponse[i - n]. Its dot product with an
        // unfiltered vector equals that of the target with the filtered one.
        fltCrossCorrelateF32(impulseResponse.data(), kSubframeSamples, target.data(), kSubframeSamples,
                             correlation.data(), kSubframeSamples, 0);
    });
    return correlation;
}

PitchLag g729ClosedLoopPitch(SubframeView excitation, LagRange lags, const SubframeTarget& target, int subframe,
                             G729FrameType type) {
    // The interpolation at the first and last lag needs neighbours that are not themselves
    // candidates.
    const LagRange wider{lags.first - kReach, lags.last + kReach};
    const Correlations correlations =
        withWidestVectors([&] { return g729NormalizedCorrelation(excitation.data(), target, wider); });
    const auto correlationAt = [&](int32_t lag) { return &correlations[lag - wider.first]; };

    int32_t whole = lags.first;
    // On a tie the longer lag wins.
    for (int32_t lag = lags.first + 1; lag <= lags.last; ++lag)
        whole = *correlationAt(lag) >= *correlationAt(whole) ? lag : whole;

    const LagRange fractions = fractionsToTry(whole, lags, subframe, type);
    // The start value lies below any correlation, so a range of one fraction still yields that
    // fraction.
    LagCorrelation best{fractions.first, -kLargestFloat};
    for (int32_t thirds = fractions.first; thirds <= fractions.last; ++thirds)
        if (const float correlation = g729InterpolateCorrelation(correlationAt(whole), thirds);
            correlation > best.correlation)
            best = {thirds, correlation};
    // A whole lag of 60 with -2 thirds becomes 178 thirds, that is 59 1/3.
    return lagFromThirds(3 * whole + best.lag);
}

PitchLag g729ClosedLoopPitchFast(SubframeSpan excitation, LagRange lags, const SubframeTarget& target, int subframe) {
    const Subframe backward = backwardFilter(target.signal, target.impulseResponse);
    // Each trial writes its vector into `excitation`, over the one before.
    const auto correlationAt = [&](PitchLag lag) {
        g729InterpolatedPitchVector(lag, excitation);
        return withWidestVectors([&] { return dot(backward, excitation.data()); });
    };

    PitchLag best{g729MaxCorrelation(backward, excitation.data(), lags).lag, 0};
    float bestCorrelation = correlationAt(best);
    // The vector of the whole lag is already in place here, as `correlationAt` has just built it.
    if (subframe == 0 && best.whole >= kFirstWholeOnlyLag)
        return best;

    Subframe bestVector;
    remember(bestVector, excitation);
    for (const int32_t thirds : {-1, 1}) {
        if (const float correlation = correlationAt({best.whole, thirds}); correlation > bestCorrelation) {
            best.thirds = thirds;
            bestCorrelation = correlation;
            remember(bestVector, excitation);
        }
    }
    // The last trial may have lost, so the winner is put back.
    remember(excitation, bestVector);
    return best;
}

float g729PitchGain(const Subframe& target, const Subframe& filteredAdaptive, ErrorTerms& terms) {
    const float correlation = withWidestVectors([&] {
        terms.pitchSquared = energyOf(filteredAdaptive) + 0.01F;
        return dot(target, filteredAdaptive.data());
    });
    // The error for a gain g is a constant plus `pitch` * g plus `pitchSquared` * g * g, which
    // gives the factor of -2.
    terms.pitch = 0.01F - 2 * correlation;
    // A negative correlation gives a gain of 0, as no positive gain would bring the vector closer
    // to the target.
    return std::clamp(correlation / terms.pitchSquared, 0.0F, kLargestPitchGain);
}

} // namespace vek::g729
