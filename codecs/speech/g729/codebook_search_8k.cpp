// Four pulses: one on each of the tracks 0, 1 and 2, and one on track 3 or 4.
#include "codecs/speech/g729/codebook_search.h"

#include <algorithm>

namespace vek::g729 {
namespace {

/// By pulse.
using Positions = std::array<int, 4>;

// Slot 0 of each track, which stays the answer if no candidate beats the starting score.
constexpr Positions kDefaultPositions{0, 1, 2, 3};

/// How often a subframe may try the 16 places of the fourth pulse, besides the extra.
constexpr int32_t kBudgetPerSubframe = 75;

/// The first three pulses are promising beyond this share of the way from their mean correlation to their largest.
constexpr float kThresholdShare = 0.4F;

// The first word has 13 bits: three slots, the choice between tracks 3 and 4, and the last slot.
// Positions 5, 11, 22 and 19 have slots 1, 2, 4 and 3, the last on track 4: 1 + 16 + 256 + 512 +
// 3072 = 3857. In the second word a set bit means a positive pulse.
PulseWords encodePulses(const Positions& positions, const PulseTables& tables) {
    const int last = positions[3];
    PulseWords words{slotOf(positions[0]) | slotOf(positions[1]) << 3 | slotOf(positions[2]) << 6 |
                     (trackOf(last) - 3) << 9 | slotOf(last) << 10};
    for (size_t pulse = 0; pulse < positions.size(); ++pulse)
        words[1] |= (tables.signs[positions[pulse]] > 0 ? 1 : 0) << pulse;
    return words;
}

float promisingCorrelation(const ByTrack& correlations) {
    float largest = 0;
    float sum = 0;
    for (int track = 0; track < 3; ++track) {
        largest += correlations.at(track, strongestSlot(correlations, track));
        for (int slot = 0; slot < kSlots; ++slot)
            sum += correlations.at(track, slot);
    }
    // The sum runs over three tracks but is divided by the slots of one, which gives the mean for
    // a pulse on each track together. With a mean of 5 and a largest sum of 10, the threshold is
    // 7.
    const float mean = sum / kSlots;
    return mean + kThresholdShare * (largest - mean);
}

// The constructor runs the whole search; the accessors only read its outcome. One unit of budget
// pays for one third pulse with all 16 places of the fourth.
class FocusedSearch {
public:
    FocusedSearch(const PulseTables& tables, int32_t budget) : _tables(tables), _budget(budget) {
        const float threshold = promisingCorrelation(tables.correlations);
        for (int slot0 = 0; slot0 < kSlots; ++slot0) {
            for (int slot1 = 0; slot1 < kSlots && _budget > 0; ++slot1) {
                // One vector covers the eight slots of track 2 for this choice of the first two
                // pulses.
                const F32x8 correlations =
                    (tables.correlations.at(0, slot0) + tables.correlations.at(1, slot1)) + tables.correlations[2];
                if (const unsigned promising = laneMask(correlations > threshold))
                    tryThirdPulses(slot0, slot1, promising, correlations);
            }
        }
    }

    const Positions& best() const { return _best; }
    int32_t budgetLeft() const { return _budget; }

private:
    /// `slots` has a bit for each slot of track 2 to try, and `correlations` the sum of the three pulses there.
    void tryThirdPulses(int slot0, int slot1, unsigned slots, F32x8 correlations) {
        const ByTrack& row0 = _tables.crossTerms[positionOf(0, slot0)];
        const ByTrack& row1 = _tables.crossTerms[positionOf(1, slot1)];
        const ByTrack& own = _tables.halfEnergies;
        const auto addedOn = [&](int track) { return own[track] + row0[track] + row1[track]; };
        // An energy is the sum of each pulse's own term and one cross term for each pair. What a
        // fourth pulse adds through the first two does not depend on the third, so it is worked
        // out once, ahead of the loop.
        const F32x8 energies = (own.at(0, slot0) + own.at(1, slot1) + row0.at(1, slot1)) + addedOn(2);
        const std::array addedByLast{addedOn(3), addedOn(4)};

        // Clears the lowest set bit each time, so slots are tried in rising order and the budget
        // may run out partway through the mask.
        for (; slots != 0 && _budget > 0; slots &= slots - 1, --_budget) {
            const int slot2 = std::countr_zero(slots);
            const Positions three{positionOf(0, slot0), positionOf(1, slot1), positionOf(2, slot2)};
            tryLastPulses(three, correlations[slot2], energies[slot2], addedByLast);
        }
    }

    void tryLastPulses(Positions positions, float correlation, float energy, const std::array<F32x8, 2>& added) {
        const ByTrack& row2 = _tables.crossTerms[positions[2]];
        const std::array correlations{correlation + _tables.correlations[3], correlation + _tables.correlations[4]};
        const std::array energies{energy + added[0] + row2[3], energy + added[1] + row2[4]};
        // The mask is taken against the score at entry. An accepted candidate raises that score,
        // so every survivor is tested again below, slot by slot, with track 3 before track 4.
        unsigned slots =
            laneMask(_score.isBeatenBy(correlations[0], energies[0]) | _score.isBeatenBy(correlations[1], energies[1]));
        for (; slots != 0; slots &= slots - 1) {
            const int slot = std::countr_zero(slots);
            for (int side = 0; side < 2; ++side) {
                positions[3] = positionOf(3 + side, slot);
                if (_score.improve(correlations[side][slot], energies[side][slot]))
                    _best = positions;
            }
        }
    }

    const PulseTables& _tables;
    int32_t _budget;
    Score _score{0, 1};
    Positions _best = kDefaultPositions;
};

/// Fixes the best pair on the first two of `tracks`, with the first pulse at one of its two strongest slots, and then
/// tries all pairs of the other two.
void searchInOrder(const PulseTables& tables, const std::array<int, 4>& tracks, Score& score, Positions& best) {
    // The first pair costs 2 x 8 tries and the second 8 x 8, so one order takes 80. The first pair
    // is judged by a score of its own, since two pulses cannot be compared with the full sets
    // behind `score`.
    PulseSet pulses(tables);
    const int strongest = strongestSlot(tables.correlations, tracks[0]);
    Score pairScore;
    PulsePair pair{tracks[0], tracks[1]};
    for (const int slot : {strongest, strongestSlot(tables.correlations, tracks[0], strongest)})
        pulses.tryPairs(positionOf(tracks[0], slot), tracks[1], pairScore, pair);
    pulses.add(pair);

    // `best` changes only if this order beats the earlier ones. The pulses come in search order,
    // so each goes to the entry of its track, with tracks 3 and 4 sharing entry 3.
    if (PulsePair rest{}; pulses.tryTracks(tracks[2], tracks[3], score, rest))
        for (const int position : {pair.first, pair.second, rest.first, rest.second})
            best[std::min(trackOf(position), 3)] = position;
}

} // namespace

PulseWords g729AcelpSearch(const PulseTables& tables, int32_t& acelpExtra, int subframe) {
    // Subframe 0 must come first: it ignores the incoming extra and leaves its remainder there. It
    // starts with 105; if it spends 65, the second subframe gets 75 + 40 = 115. A frame thus tries
    // at most 180 third pulses.
    const int32_t budget = kBudgetPerSubframe + (subframe == 0 ? kAcelpExtraPerFrame : acelpExtra);
    return withWidestVectors([&] {
        const FocusedSearch search(tables, budget);
        acelpExtra = search.budgetLeft();
        return encodePulses(search.best(), tables);
    });
}

PulseWords g729AcelpSearchFast(const PulseTables& tables) {
    return withWidestVectors([&] {
        // Shared by the four orders, so that the best set of them all survives.
        Score score;
        Positions best = kDefaultPositions;
        for (const int lastTrack : {3, 4}) {
            searchInOrder(tables, {2, lastTrack, 0, 1}, score, best);
            searchInOrder(tables, {lastTrack, 0, 1, 2}, score, best);
        }
        return encodePulses(best, tables);
    });
}

} // namespace vek::g729
