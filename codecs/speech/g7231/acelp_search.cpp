/*
 * Finds four signed pulses and a gain whose filtered sum comes close to the target. The target and
 * the impulse response are first reduced to correlations, and the signs are fixed in advance, so
 * the search only adds table entries. Nested loops then pick the positions within a limited number
 * of trials, and the result is filtered once to choose the gain. The unused trials pass from one
 * subframe to the next, so the subframes of a frame must be searched in order.
 */
#include "codecs/speech/g7231/acelp_search.h"

#include "codecs/speech/g7231/correlation.h"

namespace vek::g7231 {
namespace {

constexpr int kTrialsPerSubframe = 75;
constexpr int kLeadingPulses = kAcelpPulses - 1;

template <class Value>
using PerPulse = std::array<Value, kAcelpPulses>;

/// The search's inputs once every step has a sign, the one that matches the target on its two samples together.
struct SignedCorrelations {
    std::array<int16_t, kAcelpSteps> signs;
    std::array<std::array<int32_t, kAcelpSteps>, 2> withTarget; ///< By grid.
    std::array<std::array<int16_t, kAcelpSteps>, kAcelpSteps> overlaps;
};

/// Pulses on the first tracks. The best code has the largest correlation squared over energy.
struct Code {
    PerPulse<int> steps{};
    std::array<int32_t, 2> correlations{}; ///< By grid.
    int32_t energy = 0;
};

// The sign is folded into both tables, so the search can add entries without looking at signs.
// Samples of -5 and 3 sum to -2, which makes the sign -1 and the entries 5 and -3: one of the two
// grids may still be negative. A sum of zero counts as positive.
SignedCorrelations g7231AcelpApplySigns(const int16_t* correlations, const int16_t* matrix) {
    const PaddedSubframe padded = padSubframe(correlations);
    SignedCorrelations result;
    for (int step = 0; step < kAcelpSteps; ++step) {
        result.signs[step] = padded[2 * step] + padded[2 * step + 1] < 0 ? -1 : 1;
        for (int grid = 0; grid < 2; ++grid)
            result.withTarget[grid][step] = result.signs[step] * padded[2 * step + grid];
    }
    for (int row = 0; row < kAcelpSteps; ++row)
        for (int column = 0; column < kAcelpSteps; ++column)
            result.overlaps[row][column] = wrap16(result.signs[row] * result.signs[column] * *matrix++);
    return result;
}

/// Halfway between the mean and the largest correlation that the leading pulses can have on one grid.
int32_t promisingCorrelation(const std::array<int32_t, kAcelpSteps>& withTarget) {
    // Only one pulse stands on each track, so the sum of the tracks' maxima is a value that some
    // choice reaches. The shifted sum is the total of the tracks' means. With maxima of 300 and
    // means of 100 in total, the threshold is 200.
    int32_t largest = 0;
    int32_t sum = 0;
    for (int track = 0; track < kLeadingPulses; ++track) {
        int32_t largestOfTrack = INT32_MIN;
        for (int step = track; step < kAcelpSteps; step += kAcelpPulses) {
            largestOfTrack = std::max(largestOfTrack, withTarget[step]);
            sum += withTarget[step];
        }
        largest += largestOfTrack;
    }
    return ((sum >> kAcelpSlotBits) + largest) >> 1;
}

/// The nested loops over the four tracks.
class TrackSearch {
public:
    // The constructor runs the whole search, and the public members are its result. `inputs` is
    // only read while it runs.
    TrackSearch(const SignedCorrelations& inputs, int trials)
        : trialsLeft(trials), _inputs(inputs),
          _threshold(std::max(promisingCorrelation(inputs.withTarget[0]), promisingCorrelation(inputs.withTarget[1]))) {
        extend<0>({});
    }

    // A valid code with one step on each track, which stands if no trial is made or none improves
    // on the start. That happens for a target of zeros, where nothing exceeds the threshold.
    PerPulse<int> bestSteps = {0, 1, 2, 3};
    int bestGrid = 0;
    int trialsLeft;

private:
    Code withPulse(Code code, int track, int step) const {
        code.steps[track] = step;
        for (int grid = 0; grid < 2; ++grid)
            code.correlations[grid] += _inputs.withTarget[grid][step];
        // The energy of a sum of responses is each one's own energy plus twice the overlap of each
        // pair. A third pulse c behind a and b adds cc + 2ac + 2bc. Only steps before `track` are
        // read, since the later ones are not set yet.
        code.energy += _inputs.overlaps[step][step];
        for (int earlier = 0; earlier < track; ++earlier)
            code.energy += 2 * _inputs.overlaps[code.steps[earlier]][step];
        return code;
    }

    // Each level places one pulse and hands a copy of the code down, so nothing has to be undone
    // on the way back. Once the trials are used up, the loops of all levels end.
    template <int kTrack>
    void extend(const Code& code) {
        if constexpr (kTrack == kLeadingPulses)
            tryLastPulse(code);
        else
            for (int step = kTrack; step < kAcelpSteps && trialsLeft > 0; step += kAcelpPulses)
                extend<kTrack + 1>(withPulse(code, kTrack, step));
    }

    void tryLastPulse(const Code& leading) {
        // The grid is settled by the first three pulses, and a tie goes to the even one. The last
        // pulse does not change it.
        const int grid = leading.correlations[1] > leading.correlations[0];
        if (leading.correlations[grid] <= _threshold)
            return;
        // A trial is one pass over all places of the last pulse, not one place.
        --trialsLeft;
        for (int step = kLeadingPulses; step < kAcelpSteps; step += kAcelpPulses) {
            const Code code = withPulse(leading, kLeadingPulses, step);
            const int16_t correlation = saturate16(code.correlations[grid]);
            const int32_t square = correlation * correlation >> 15;
            // Four energies and twice six overlaps make 16 terms of 16 bits, so this shift brings
            // the sum back to 16 bits and the products below fit in 32.
            const int32_t energy = code.energy >> 4;
            // Compares two fractions without dividing. A square of 8192 over 1000 beats 6000 over
            // 800, because 8192 * 800 is more than 6000 * 1000. Among equals the first one found
            // stays.
            if (square * _bestEnergy > _bestSquare * energy) {
                _bestSquare = square;
                _bestEnergy = energy;
                bestSteps = code.steps;
                bestGrid = grid;
            }
        }
    }

    const SignedCorrelations& _inputs;
    int32_t _threshold;
    int32_t _bestSquare = 0;
    // Together with a best square of 0, any positive divisor would do here: the first code whose
    // square is not 0 wins.
    int32_t _bestEnergy = INT16_MAX;
};

struct Codeword {
    int16_t signs = 0;
    uint32_t positions = 0;
    Subframe pulses{};
    Subframe filtered{};
};

Codeword g7231AcelpCodeword(const PerPulse<int16_t>& positions, const PerPulse<int16_t>& amplitudes,
                            const Subframe& h) {
    Codeword codeword;
    for (int track = 0; track < kAcelpPulses; ++track) {
        const int position = positions[track];
        codeword.signs = wrap16(codeword.signs | (amplitudes[track] > 0) << track);
        // The division drops both the track and the grid. Position 21 is 2 * 8 + 2 * 2 + 1, which
        // is slot 2 of track 2 on the odd grid; the grid is stored separately.
        codeword.positions |= position / (2 * kAcelpPulses) << track * kAcelpSlotBits;
        // A position past the end of the subframe is still coded, but adds no pulse and no
        // response.
        if (position < kSubframeSamples)
            codeword.pulses[position] = amplitudes[track];
        for (int n = position; n < kSubframeSamples; ++n)
            codeword.filtered[n] = saturate16(codeword.filtered[n] + amplitudes[track] * h[n - position]);
    }
    return codeword;
}

/// The index of the gain that is closest to the best one for the filtered codeword.
int16_t g7231QuantizeFixedGain(Subframe filtered, const Subframe& target) {
    vecShiftRightInPlaceI16(3, filtered.data(), kSubframeSamples); // Q9, so that its squares can be summed
    const int32_t correlation = saturate32(2 * sumOfProducts(filtered.data(), target.data(), kSubframeSamples));
    // No gain helps if the match is not positive. Past this point the shifted vector has a value
    // other than zero, so there is an energy to divide by.
    if (correlation < 1)
        return 0;
    const int32_t energy = doubleSat32(g7231Energy(filtered.data(), kSubframeSamples));
    const int correlationShift = g7231NormShift(correlation);
    const int energyShift = g7231NormShift(energy);
    // The numerator keeps one bit less than the divisor, so the quotient stays within 16 bits.
    // Equal mantissas give 16384.
    const int32_t ratio = (correlation << correlationShift >> 17 << 15) / (energy << energyShift >> 16); // Q14
    // Undoes the two normalisations, and brings the quotient to the scale of the gain table.
    const int32_t gain = saturate16(shiftSat32(ratio, energyShift - correlationShift - 5));
    const auto distance = [gain](int16_t entry) { return std::abs(entry - gain); };
    return wrap16(std::ranges::min_element(kFixedGains, {}, distance) - kFixedGains.begin());
}

} // namespace

DspStatus g7231CorrelateTargetImpulse(const int16_t* target, const int16_t* impulseResponse, int count,
                                      int16_t* correlations) {
    if (const DspStatus status = checkVectors(count, target, impulseResponse, correlations))
        return status;
    if (count > kSubframeSamples)
        return DSP_STATUS_BAD_SIZE;
    WideSubframe sums;
    // The whole subframe is correlated whatever `count` is; only the first `count` sums set the
    // scale and are returned.
    correlateWithImpulse(target, impulseResponse, sums);
    int32_t largest = 0;
    vecLargestAbsI32(sums.data(), count, &largest);
    // A doubled sum of 2^30 has no room left, so it is shifted by 18 to 4096. The results stay
    // below 8192 in size, and the cap of 16 keeps the shift at 2 or more for faint input.
    const int shift = 18 - std::min(g7231NormShift(doubleSat32(largest)), 16); // Four of them can be added.
    for (int n = 0; n < count; ++n)
        correlations[n] = wrap16(doubleSat32(sums[n]) >> shift);
    return DSP_STATUS_OK;
}

DspStatus g7231ImpulseCorrelationMatrix(const int16_t* impulseResponse, int16_t* matrix) {
    if (anyNull(impulseResponse, matrix))
        return DSP_STATUS_NULL_POINTER;
    constexpr int32_t kNearlyFull = 32000;
    const int32_t energy = doubleSat32(g7231Energy(impulseResponse, kSubframeSamples));
    Subframe h;
    // Shifting the response by one moves its energy by two bits, hence half the norm. The scale is
    // common to the whole matrix, so it hardly affects which code wins.
    if (energy >> 16 > kNearlyFull)
        vecShiftRightI16(impulseResponse, 1, h.data(), kSubframeSamples);
    else
        vecShiftLeftI16(impulseResponse, g7231NormShift(energy) / 2, h.data(), kSubframeSamples);

    // Up a diagonal both pulses start two samples earlier, which adds two products.
    vecZeroI16(matrix, kAcelpSteps * kAcelpSteps);
    // Each diagonal is one running sum, begun at the last step, where only two samples of the
    // response remain in the subframe. Rows and columns from kGridSteps on keep their zeros.
    for (int distance = 0; distance < kGridSteps; ++distance) {
        int64_t sum = 0;
        for (int later = kGridSteps - 1, n = 0; later >= distance; --later, n += 2) {
            sum += sumOfProducts(&h[n], &h[n + 2 * distance], 2);
            const int earlier = later - distance;
            matrix[earlier * kAcelpSteps + later] = matrix[later * kAcelpSteps + earlier] = saturate16(sum >> 15);
        }
    }
    return DSP_STATUS_OK;
}

DspStatus g7231AcelpSearch(const int16_t* correlations, const int16_t* matrix, int16_t* positions, int16_t* amplitudes,
                           int16_t* spareTrials) {
    if (anyNull(correlations, matrix, positions, amplitudes, spareTrials))
        return DSP_STATUS_NULL_POINTER;
    const SignedCorrelations inputs = g7231AcelpApplySigns(correlations, matrix);
    // `spareTrials` is read as well as written, so it must be set before the first call.
    const TrackSearch search(inputs, kTrialsPerSubframe + *spareTrials);
    for (int track = 0; track < kAcelpPulses; ++track) {
        positions[track] = wrap16(2 * search.bestSteps[track] + search.bestGrid);
        amplitudes[track] = inputs.signs[search.bestSteps[track]];
    }
    *spareTrials = wrap16(search.trialsLeft);
    return DSP_STATUS_OK;
}

void searchAcelp(G7231FrameParams& params, int subframe, Subframe& target, Subframe impulseResponse,
                 int16_t& spareTrials) {
    // The adaptive codebook's lag and gain index must already be in `params`, since they select
    // how the pulses repeat.
    const PitchRepetition& repetition = kPitchRepetitions[params.adaptiveGainIndex[subframe]];
    const int lag = centreLag(params.lagOf(subframe), params.lagOffset[subframe]);
    vecShiftRightInPlaceI16(1, impulseResponse.data(), kSubframeSamples);
    // Repeating the response here lets the search treat each pulse as a single one. The chosen
    // pulses must get the same repetition at the end, or they would not match what was searched.
    repeatPulses(repetition, lag, impulseResponse);

    Subframe correlations;
    g7231CorrelateTargetImpulse(target.data(), impulseResponse.data(), kSubframeSamples, correlations.data());
    std::array<int16_t, kAcelpSteps * kAcelpSteps> matrix;
    g7231ImpulseCorrelationMatrix(impulseResponse.data(), matrix.data());
    if (subframe == 0)
        spareTrials = kAcelpSpareTrials;
    PerPulse<int16_t> positions;
    PerPulse<int16_t> amplitudes;
    g7231AcelpSearch(correlations.data(), matrix.data(), positions.data(), amplitudes.data(), &spareTrials);

    const Codeword codeword = g7231AcelpCodeword(positions, amplitudes, impulseResponse);
    const int16_t gainIndex = g7231QuantizeFixedGain(codeword.filtered, target);
    params.pulseTrain[subframe] = 0;
    params.fixedGainIndex[subframe] = gainIndex;
    params.grid[subframe] = positions[0] % 2;
    params.signs[subframe] = codeword.signs;
    params.positions[subframe] = codeword.positions;
    // The target is overwritten only now, because the correlation and the gain both needed it.
    vecMulConstScaledI16(codeword.pulses.data(), kFixedGains[gainIndex], target.data(), kSubframeSamples, 0);
    repeatPulses(repetition, lag, target);
}

} // namespace vek::g7231
