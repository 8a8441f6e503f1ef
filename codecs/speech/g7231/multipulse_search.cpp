#include "codecs/speech/g7231/multipulse_search.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/fixed_codebook.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

constexpr int kGrids = 2;
constexpr int kGainTrials = 4;

/// A value for each step of a grid, and two that only fill the last vector.
constexpr int kPaddedSteps = kPaddedSamples / 2;
using PerStep = std::array<int32_t, kPaddedSteps>;

struct Pulses {
    int grid = 0;
    int gainIndex = 0;
    std::array<int, kMaxPulses> steps{};
    std::array<int32_t, kMaxPulses> amplitudes{}; ///< The last stays 0 in a subframe of five pulses.
    int32_t merit = INT32_MIN;                    ///< The squared error that they remove.

    int positionOf(int pulse) const { return 2 * steps[pulse] + grid; }
};

/// How well a pulse matches the target, and how much two pulses overlap, on one scale.
struct Correlations {
    std::array<PerStep, kGrids> withTarget;
    std::array<int32_t, 2 * kPaddedSteps> overlaps; ///< By distance in steps, with distance 0 in the middle.

    const int32_t* overlapsWith(int step) const { return &overlaps[kPaddedSteps - step]; }
};

/// One grid and one gain, to which pulses are added greedily.
struct Trial {
    Pulses pulses;
    PerStep unmatched; ///< The correlation with the target that the pulses so far leave.
    PerStep appeal;    ///< Its magnitude, or -1 where no further pulse may go.
};

/// Fills in the overlaps, and returns the shift that normalised them.
int g7231ImpulseAutocorrelation(const Subframe& h, Correlations& correlations) {
    std::array<int16_t, 2 * kPaddedSamples> halved{};
    vecShiftRightI16(h.data(), 1, halved.data(), kSubframeSamples);
    const int32_t energy = g7231Energy(halved.data(), kPaddedSamples);
    const int shift = g7231NormShift(doubleSat32(energy));

    WideSubframe sums;
    slideProducts(halved.data(), kSubframeSamples, halved.data(), sums.data(), kSubframeSamples);
    if (energy == INT32_MAX) // Only then can a sum have wrapped around.
        for (int lag = 0; lag < kSubframeSamples; ++lag)
            sums[lag] = saturate32(sumOfProducts(halved.data(), &halved[lag], kSubframeSamples));

    correlations.overlaps = {};
    int32_t* centre = &correlations.overlaps[kPaddedSteps];
    for (int distance = 0; distance < kGridSteps; ++distance)
        centre[distance] = centre[-distance] = round16(shiftSat32(sums[2 * distance], shift + 1));
    return shift;
}

Correlations correlate(const PaddedSubframe& target, const Subframe& h) {
    Correlations correlations;
    const int shift = g7231ImpulseAutocorrelation(h, correlations) - 3;
    WideSubframe sums;
    correlateWithImpulse(target.data(), h.data(), sums);
    correlations.withTarget = {};
    for (int step = 0; step < kGridSteps; ++step)
        for (int grid = 0; grid < kGrids; ++grid)
            correlations.withTarget[grid][step] = shiftSat32(sums[2 * step + grid], shift);
    return correlations;
}

constexpr int32_t magnitudeOf(int32_t value) {
    return std::abs(std::max(value, -INT32_MAX));
}

struct FirstPulse {
    int step;
    int gainIndex; ///< Of the gain that suits this pulse alone.
};

FirstPulse g7231GridMaxAndAmplitude(const PerStep& withTarget, int32_t pulseEnergy) {
    PerStep reversed{};
    for (int step = 0; step < kGridSteps; ++step)
        reversed[kGridSteps - 1 - step] = magnitudeOf(withTarget[step]);
    const Peak peak = firstLargest(reversed.data(), kPaddedSteps); // Of equal steps the last wins.

    // The closest gain that leaves room for the trials: two gains below it, and one above.
    constexpr int kLowest = 2;
    int gainIndex = kLowest;
    for (int index = kLowest; index + 2 < kFixedGainCount; ++index)
        gainIndex += (kFixedGains[index] + kFixedGains[index + 1]) * pulseEnergy <= peak.value;
    return {kGridSteps - 1 - peak.index, gainIndex};
}

void placePulse(Trial& trial, int pulse, int step) {
    const int32_t gain = kFixedGains[trial.pulses.gainIndex];
    trial.pulses.steps[pulse] = step;
    trial.pulses.amplitudes[pulse] = trial.unmatched[step] < 0 ? -gain : gain;
}

/// Takes the effect of a pulse out of what the next one has to match.
void subtractPulse(Trial& trial, int pulse, const Correlations& correlations) {
    const int pulseStep = trial.pulses.steps[pulse];
    const int32_t change = -2 * trial.pulses.amplitudes[pulse];
    const int32_t* overlaps = correlations.overlapsWith(pulseStep);
    for (int step = 0; step < kPaddedSteps; ++step) {
        trial.unmatched[step] = addWrap32(trial.unmatched[step], change * overlaps[step]);
        const bool taken = (step == pulseStep) | (trial.appeal[step] < 0);
        trial.appeal[step] = magnitudeOf(trial.unmatched[step]) | -int32_t{taken};
    }
}

/// `h` has a subframe of zeros before it.
int32_t meritOf(const Pulses& pulses, const PaddedSubframe& target, const int32_t* h) {
    PaddedSubframe filtered;
    for (int n = 0; n < kPaddedSamples; ++n) {
        int32_t sum = 0;
        for (int pulse = 0; pulse < kMaxPulses; ++pulse)
            sum += pulses.amplitudes[pulse] * h[n - pulses.positionOf(pulse)];
        filtered[n] = n < kSubframeSamples ? saturate16(sum >> 13) : 0;
    }
    return saturate32(2 * sumOfProducts(target.data(), filtered.data(), kPaddedSamples) -
                      sumOfProducts(filtered.data(), filtered.data(), kPaddedSamples));
}

/// The best of four gains on both grids. The trials advance together, so that the processor can overlap them.
Pulses g7231MultipulseCore(const PaddedSubframe& target, const Subframe& h, int count) {
    const Correlations correlations = correlate(target, h);
    std::array<Trial, kGrids * kGainTrials> trials;
    for (int grid = 0; grid < kGrids; ++grid) {
        const FirstPulse first = g7231GridMaxAndAmplitude(correlations.withTarget[grid], *correlations.overlapsWith(0));
        for (int i = 0; i < kGainTrials; ++i) {
            Trial& trial = trials[grid * kGainTrials + i];
            trial.pulses.grid = grid;
            trial.pulses.gainIndex = first.gainIndex - 2 + i;
            trial.unmatched = correlations.withTarget[grid];
            for (int step = 0; step < kPaddedSteps; ++step)
                trial.appeal[step] = step < kGridSteps ? 0 : -1;
            placePulse(trial, 0, first.step);
        }
    }
    for (int pulse = 1; pulse < count; ++pulse) {
        for (Trial& trial : trials)
            subtractPulse(trial, pulse - 1, correlations);
        for (Trial& trial : trials)
            placePulse(trial, pulse, firstLargest(trial.appeal.data(), kPaddedSteps).index);
    }

    std::array<int32_t, 2 * kPaddedSamples> delayable{};
    std::ranges::copy(h, &delayable[kPaddedSamples]);
    for (Trial& trial : trials)
        trial.pulses.merit = meritOf(trial.pulses, target, &delayable[kPaddedSamples]);
    return std::ranges::max_element(trials, {}, [](const Trial& trial) { return trial.pulses.merit; })->pulses;
}

Pulses searchPulses(const PaddedSubframe& target, const Subframe& h, int count) {
    return withWidestVectors([&] { return g7231MultipulseCore(target, h, count); });
}

} // namespace

DspStatus g7231MultipulseSearch(int openLoopLag, const int16_t* impulseResponse, const int16_t* target, int16_t* vector,
                                int16_t* grid, int16_t* pulseTrain, int16_t* gainIndex, int16_t* signs,
                                uint32_t* positions, int subframe) {
    if (anyNull(impulseResponse, target, vector, grid, pulseTrain, gainIndex, signs, positions))
        return DSP_STATUS_NULL_POINTER;
    if (openLoopLag < kMinLag || openLoopLag > kHistorySamples || !isSubframe(subframe))
        return DSP_STATUS_OUT_OF_RANGE;

    const int count = kPulseCounts[subframe];
    const PaddedSubframe paddedTarget = padSubframe(target);
    Subframe h;
    std::copy_n(impulseResponse, kSubframeSamples, h.begin());
    Pulses best = searchPulses(paddedTarget, h, count);
    *pulseTrain = 0;
    if (openLoopLag < kShortLagLimit) {
        addPulseTrain(openLoopLag, h);
        if (const Pulses repeated = searchPulses(paddedTarget, h, count); repeated.merit > best.merit) {
            best = repeated;
            *pulseTrain = 1;
        }
    }

    Subframe pulses{};
    for (int pulse = 0; pulse < count; ++pulse)
        pulses[best.positionOf(pulse)] = wrap16(best.amplitudes[pulse]);
    *grid = wrap16(best.grid);
    *gainIndex = wrap16(best.gainIndex);
    packMultipulses(pulses, count, best.grid, *positions, *signs);
    if (*pulseTrain)
        addPulseTrain(openLoopLag, pulses);
    std::ranges::copy(pulses, vector);
    return DSP_STATUS_OK;
}

} // namespace vek::g7231
