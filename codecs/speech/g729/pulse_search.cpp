/*
 * Prepares the tables from which the algebraic codebook searches score pulses, and filters a
 * finished code vector. Signs are settled first, because they are folded into both the
 * correlations and the cross terms; a search can then treat its pulses as positive. The 6.4 kbit/s
 * variant stores fewer cross-term rows but shares the same steps.
 */
#include "codecs/speech/g729/pulse_search.h"

#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

/// The product of the responses to pulses at p and q is that for p + 1 and q + 1, and one more term: the two lose
/// their last samples to the end of the subframe. So the rows are built from the last one up.
template <class IsWanted>
void fillCrossTerms(const Subframe& impulseResponse, const IsWanted& isWanted, PulseTables& tables) {
    Subframe lastSamples;
    std::reverse_copy(impulseResponse.begin(), impulseResponse.end(), lastSamples.begin());
    const ByTrack lastByTrack(lastSamples);
    const ByTrack signs(tables.signs);

    std::array<F32x8, kTracks> row{};
    // `row` holds the unsigned products of a pulse at `position` with one at each position. The
    // step from p + 1 to p moves every entry down one position and adds the new term. At 39 the
    // row starts from zero, since a pulse there leaves one sample inside the subframe.
    for (int position = kSubframeSamples - 1; position >= 0; --position) {
        // The position after one of the last track is on the first track, one slot on.
        row = {row[1], row[2], row[3], row[4], __builtin_shufflevector(row[0], F32x8{}, 1, 2, 3, 4, 5, 6, 7, 8)};
        for (int track = 0; track < kTracks; ++track) {
            row[track] += lastSamples[position] * lastByTrack[track];
            // The recursion needs each row, wanted or not, so just the storing is skipped. Signs
            // go into the stored copy, because a signed `row` would spoil the next step.
            if (isWanted(position))
                tables.crossTerms[position].set(track, row[track] * signs[track] * tables.signs[position]);
        }
    }
}

Subframe halfEnergiesOf(const Subframe& impulseResponse) {
    Subframe halfEnergies;
    float energy = 0;
    for (int n = 0; n < kSubframeSamples; ++n) {
        energy += square(impulseResponse[n]);
        // A pulse at position p keeps the first 40 - p samples of the response, so the running sum
        // fills the table from the end. A response of 1, 0.5 gives 0.5 at position 39 and 0.625 at
        // 38.
        halfEnergies[kSubframeSamples - 1 - n] = energy / 2;
    }
    return halfEnergies;
}

void fillSinglePulseTerms(const Subframe& impulseResponse, const Subframe& backwardTarget, const Subframe& preference,
                          PulseTables& tables) {
    std::transform(preference.begin(), preference.end(), tables.signs.begin(),
                   [](float value) { return value < 0 ? -1.0F : 1.0F; });
    Subframe correlations;
    // Where the preference and the target differ in sign, the correlation comes out negative and
    // counts against that position.
    vecMulF32(backwardTarget.data(), tables.signs.data(), correlations.data(), kSubframeSamples);
    tables.correlations = ByTrack(correlations);
    tables.halfEnergies = ByTrack(halfEnergiesOf(impulseResponse));
}

} // namespace

void g729ImpulseCorrelation(const Subframe& impulseResponse, const Subframe& backwardTarget, const Subframe& preference,
                            PulseTables& tables) {
    const auto everyPosition = [](int) { return true; };
    withWidestVectors([&] {
        fillSinglePulseTerms(impulseResponse, backwardTarget, preference, tables);
        fillCrossTerms(impulseResponse, everyPosition, tables);
    });
}

void g729ImpulseCorrelation6k4(const Subframe& impulseResponse, const Subframe& backwardTarget, PulseTables& tables) {
    // Rows of the other tracks keep their former contents, so a search using these tables must
    // take its first pulse from track 1 or 3.
    const auto firstPulsePosition = [](int position) { return trackOf(position) % 2 == 1; };
    withWidestVectors([&] {
        fillSinglePulseTerms(impulseResponse, backwardTarget, backwardTarget, tables);
        fillCrossTerms(impulseResponse, firstPulsePosition, tables);
    });
}

Subframe g729FilteredCodevector(const Subframe& codeVector, const Subframe& impulseResponse) {
    return withWidestVectors([&] {
        std::array<float, 2 * kSubframeSamples> afterSilence{};
        remember(std::span(afterSilence).last<kSubframeSamples>(), impulseResponse);
        Subframe filtered{};
        forEachPulse(codeVector, [&](int position) {
            // Starting 40 - position samples in puts `position` zeros before the response, which
            // delays it without copying. For position 3 the view begins with three zeros and then
            // the response's first 37 samples; what lies past the subframe is not used.
            const Signal response = Signal(afterSilence).subspan(kSubframeSamples - position);
            g729LinearCombination(filtered, 1, response, codeVector[position], filtered);
        });
        return filtered;
    });
}

} // namespace vek::g729
