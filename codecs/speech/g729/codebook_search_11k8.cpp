// Two pulses on each track. A backward frame has a third on the two tracks where the search starts.
#include "codecs/speech/g729/codebook_search.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

constexpr int kStarts = 3;

/// Pulse i lies i tracks after the first.
PulseSet placePulses(const PulseTables& tables, PulsePair firstPair, int pulseCount) {
    // With the first pair on tracks 3 and 4, the next pairs go to tracks 0 and 1, 2 and 3, 4 and
    // 0, 1 and 2. Ten pulses thus put two on each track, and an eleventh and twelfth come back to
    // 3 and 4.
    PulseSet pulses(tables);
    pulses.add(firstPair);
    for (int pulse = 2; pulse < pulseCount; pulse += 2) {
        PulsePair pair{trackOf(firstPair.first + pulse), trackOf(firstPair.second + pulse)};
        // A fresh score for each pair: it competes only with other places on its two tracks, given
        // the pulses already placed.
        Score score;
        pulses.tryTracks(pair.first, pair.second, score, pair);
        pulses.add(pair);
    }
    return pulses;
}

/// Starts from the three pairs of neighbouring tracks whose strongest positions are strongest.
PulseSet search(const PulseTables& tables, Subframe preference, int pulseCount) {
    vecAbsInPlaceF32(preference.data(), kSubframeSamples);
    const ByTrack strength(preference);
    std::array<int, kTracks> strongest;
    for (int track = 0; track < kTracks; ++track)
        strongest[track] = positionOf(track, strongestSlot(strength, track));
    std::array<float, kTracks> pairStrength;
    for (int track = 0; track < kTracks; ++track)
        pairStrength[track] = preference[strongest[track]] + preference[strongest[(track + 1) % kTracks]];

    PulseSet best(tables);
    Score score;
    for (int start = 0; start < kStarts; ++start) {
        const auto track = std::max_element(pairStrength.begin(), pairStrength.end()) - pairStrength.begin();
        // Below any sum of magnitudes, so the next start takes another pair of tracks.
        pairStrength[track] = -1;
        const PulseSet pulses = placePulses(tables, {strongest[track], strongest[(track + 1) % kTracks]}, pulseCount);
        // The first start is kept whatever its score, so the result is a full set and never the
        // empty one.
        if (pulses.improves(score) || start == 0)
            best = pulses;
    }
    return best;
}

struct Pulse {
    int slot;
    bool negative;
};

// A word holds the sign of its lowest pulse only; the decoder turns the sign wherever the next slot is a later one.
// So the order of the pulses carries their signs.

int32_t packPulses(Pulse lowest, Pulse next, Pulse last = {}) {
    // Slots take three bits each: slot 2, negative, followed by slot 5 gives 2 + 8 + 80 = 90.
    return lowest.slot | (lowest.negative ? 1 : 0) << 3 | next.slot << 4 | last.slot << 7;
}

int32_t encodeTwo(Pulse early, Pulse late) {
    // Slots 2 and 5, both positive, are sent as 5 then 2, which turns nothing. If 5 is negative, 2
    // goes first and the step up to 5 turns the sign. Pulses on the same slot share a position and
    // hence a sign, so they take the first branch.
    if (early.slot > late.slot)
        std::swap(early, late);
    return early.negative == late.negative ? packPulses(late, early) : packPulses(early, late);
}

int32_t encodeThree(std::array<Pulse, 3> pulses) {
    std::sort(pulses.begin(), pulses.end(), [](Pulse a, Pulse b) { return a.slot < b.slot; });
    const auto [early, middle, late] = pulses;
    // Slots 1, 4 and 6 with signs +, -, + are sent as 6, 1, 4: the step down to 1 keeps the plus,
    // the step up to 4 turns it.
    if (early.negative == middle.negative)
        return middle.negative == late.negative ? packPulses(late, middle, early) : packPulses(middle, early, late);
    return early.negative == late.negative ? packPulses(late, early, middle) : packPulses(early, late, middle);
}

PulseWords encodePulses(std::span<const int> positions, const Subframe& signs, LpcMode lpcMode) {
    const auto pulse = [&](size_t i) { return Pulse{slotOf(positions[i]), signs[positions[i]] < 0}; };
    PulseWords words;
    for (size_t i = 0; i < words.size(); ++i) {
        // Pulses five apart share a track. With twelve pulses only the first two words find a
        // third.
        const size_t second = i + kTracks;
        const size_t third = second + kTracks;
        words[lpcMode == LpcMode::Backward ? i : trackOf(positions[i])] =
            third < positions.size() ? encodeThree({pulse(i), pulse(second), pulse(third)})
                                     : encodeTwo(pulse(i), pulse(second));
    }
    // Backward words follow the order of the search, so the decoder needs the starting track; it
    // goes above the ten bits of three pulses. Forward words are stored by track and need no such
    // hint.
    if (lpcMode == LpcMode::Backward)
        words[0] |= trackOf(positions[0]) << 10;
    return words;
}

} // namespace

Subframe pulsePreference11k8(const Subframe& backwardTarget, const Subframe& longTermResidual) {
    return withWidestVectors([&] {
        // Scaling both signals to unit energy gives them equal say whatever their levels. The
        // floor limits the scale of a silent one to 10.
        const auto scaleOf = [](const Subframe& signal) { return 1 / std::sqrt(std::max(energyOf(signal), 0.01F)); };
        Subframe preference;
        g729LinearCombination(backwardTarget, scaleOf(backwardTarget), longTermResidual, scaleOf(longTermResidual),
                              preference);
        return preference;
    });
}

PulseWords g729AcelpSearch11k8(const PulseTables& tables, const Subframe& preference, LpcMode lpcMode) {
    const int pulseCount = lpcMode == LpcMode::Backward ? PulseSet::kMostPulses : 2 * kTracks;
    const PulseSet best = withWidestVectors([&] { return search(tables, preference, pulseCount); });
    return encodePulses(best.positions(), tables.signs, lpcMode);
}

} // namespace vek::g729
