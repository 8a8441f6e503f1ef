/*
 * Converts between the pulses of a subframe and the fields that stand for them. At 6.3 kbit/s one
 * number ranks the placement among all possible ones, and packing and unpacking walk the grid with
 * the same table, so they must change together. At 5.3 kbit/s each track has its own bits.
 * `decodeFixedVector` unpacks first and then repeats the pulses at the pitch lag, in a way that
 * depends on the rate.
 */
#include "codecs/speech/g7231/fixed_codebook.h"

#include "codecs/speech/g7231/arithmetic.h"
#include "dsp/vector_integer.h"

namespace vek::g7231 {
namespace {

/// [k][n]: the ways to place k pulses on n steps. A position code counts the placements that come before its own.
constexpr auto kPlacements = [] {
    // Pascal's rule: either the last step is free or it holds a pulse. Two pulses on three steps
    // give 1 + 2 = 3 ways.
    std::array<std::array<uint32_t, kGridSteps + 1>, kMaxPulses + 1> ways{};
    ways[0].fill(1);
    for (int k = 1; k <= kMaxPulses; ++k)
        for (int n = 1; n <= kGridSteps; ++n)
            ways[k][n] = ways[k][n - 1] + ways[k - 1][n - 1];
    return ways;
}();

/// How many placements of `remaining` pulses have the first of them at `step`.
constexpr uint32_t placementsFrom(int step, int remaining) {
    // The other pulses lie on the steps after this one. With six pulses and step 0 that is 5 on 29
    // steps, or 118755.
    return kPlacements[remaining - 1][kGridSteps - 1 - step];
}

void unpackMultipulses(int count, uint32_t positions, int grid, int signs, int16_t gain, Subframe& vector) {
    // This check also bounds the loop below, which has no limit on `step`: a code in range places
    // its last pulse before the grid ends.
    if (positions >= kPlacements[count][kGridSteps])
        return;
    for (int step = 0, remaining = count; remaining > 0; ++step) {
        const uint32_t placements = placementsFrom(step, remaining);
        if (positions >= placements) {
            positions -= placements;
        } else {
            --remaining;
            // The first pulse has the highest sign bit, and a set bit means negative.
            // `unpackAcelpPulses` reads its bits the other way round.
            vector[2 * step + grid] = signs >> remaining & 1 ? -gain : gain;
        }
    }
}

void unpackAcelpPulses(uint32_t positions, int grid, int signs, int16_t gain, Subframe& vector) {
    for (int track = 0; track < kAcelpPulses; ++track) {
        const int position = acelpPosition(track, (positions >> track * kAcelpSlotBits) % kAcelpSlots, grid);
        // Track 2 with slot 7 on the even grid gives 2 * (2 + 28) = 60, just past the subframe, so
        // that pulse is dropped.
        if (position < kSubframeSamples)
            vector[position] = signs >> track & 1 ? gain : -gain;
    }
}

} // namespace

void packMultipulses(const Subframe& pulses, int count, int grid, uint32_t& positions, int16_t& signs) {
    positions = 0;
    signs = 0;
    // An empty step skips all placements that have their next pulse there. Six pulses on steps 1
    // to 6 give 118755: step 0 adds that much and the rest add nothing.
    for (int step = 0, remaining = count; step < kGridSteps && remaining > 0; ++step) {
        const int16_t pulse = pulses[2 * step + grid];
        if (pulse == 0) {
            positions += placementsFrom(step, remaining);
        } else {
            signs = wrap16(signs << 1 | (pulse < 0));
            --remaining;
        }
    }
}

void g7231UnpackFixedCodebook(int subframe, uint32_t positions, int grid, int signs, int fixedGainIndex,
                              int adaptiveGainIndex, Rate rate, Subframe& vector, PitchRepetition& repetition) {
    vector = {};
    if (rate == Rate::Kbit6k3) {
        unpackMultipulses(kPulseCounts[subframe], positions, grid, signs, kFixedGains[fixedGainIndex], vector);
    } else {
        unpackAcelpPulses(positions, grid, signs, kFixedGains[fixedGainIndex], vector);
        // Written only at this rate; at 6.3 kbit/s the caller's value stays as it was.
        repetition = kPitchRepetitions[adaptiveGainIndex];
    }
}

DspStatus g7231PitchRepetition(int16_t gain, int lag, int16_t* vectorAtLag, int count) {
    if (const DspStatus status = checkVectors(count, vectorAtLag))
        return status;
    // Must run upwards one by one, since it reads its own results: at lag 20 and gain 16384 a
    // pulse of 100 leaves 50 and then 25.
    for (int n = 0; n < count; ++n)
        vectorAtLag[n] = wrap16(vectorAtLag[n] + (vectorAtLag[n - lag] * gain >> 15));
    return DSP_STATUS_OK;
}

void repeatPulses(const PitchRepetition& repetition, int lag, Subframe& vector) {
    const int period = lag + repetition.lagCorrection;
    if (period < kShortLagLimit)
        g7231PitchRepetition(repetition.gain, period, &vector[period], kSubframeSamples - period);
}

void addPulseTrain(int lag, Subframe& vector) {
    // Each delay adds the original pulses. Adding the growing vector would count the later copies
    // more than once. `lag` must be positive for the loop to end.
    const Subframe once = vector;
    for (int delay = lag; delay < kSubframeSamples; delay += lag)
        vecAddInPlaceI16(once.data(), &vector[delay], kSubframeSamples - delay);
}

void decodeFixedVector(const G7231FrameParams& params, int subframe, Subframe& vector) {
    PitchRepetition repetition{};
    g7231UnpackFixedCodebook(subframe, params.positions[subframe], params.grid[subframe], params.signs[subframe],
                             params.fixedGainIndex[subframe], params.adaptiveGainIndex[subframe], params.rate, vector,
                             repetition);
    if (params.rate == Rate::Kbit5k3)
        repeatPulses(repetition, centreLag(params.lagOf(subframe), params.lagOffset[subframe]), vector);
    else if (params.pulseTrain[subframe])
        addPulseTrain(params.lagOf(subframe), vector);
}

} // namespace vek::g7231
