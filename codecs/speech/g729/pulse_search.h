// What the searches of the algebraic codebooks share: G.729 clause 3.8.1.
//
// Each position's sign is fixed before the search. A set of pulses is then judged by correlation^2 / energy, where the
// correlation with the target is a sum over its pulses and the energy of its filtered form a sum over their pairs.
#pragma once

#include "codecs/speech/g729/fixed_codebook.h"
#include "dsp/simd.h"

#include <bit>

namespace vek::g729 {

/// A value for each position, arranged so that a track fills one vector.
class ByTrack {
public:
    ByTrack() = default;

    explicit ByTrack(const Subframe& values) {
        for (int track = 0; track < kTracks; ++track)
            for (int slot = 0; slot < kSlots; ++slot)
                _values[track][slot] = values[positionOf(track, slot)];
    }

    float at(int track, int slot) const { return _values[track][slot]; }
    float at(int position) const { return at(trackOf(position), slotOf(position)); }
    F32x8 operator[](int track) const { return loadVector<F32x8>(_values[track].data()); }
    void set(int track, F32x8 values) { storeVector(_values[track].data(), values); }

private:
    std::array<std::array<float, kSlots>, kTracks> _values;
};

/// The sums that a search looks up, with the signs folded in.
struct PulseTables {
    Subframe signs;
    ByTrack correlations; ///< Of each pulse's filtered form with the target.
    ByTrack halfEnergies;
    std::array<ByTrack, kSubframeSamples> crossTerms; ///< The products of two pulses' filtered forms.
};

/// Gives each position the sign of `preference` there, with 0 as positive.
void g729ImpulseCorrelation(const Subframe& impulseResponse, const Subframe& backwardTarget, const Subframe& preference,
                            PulseTables& tables);

/// The same with the target's signs, and with only the rows of `crossTerms` for tracks 1 and 3: those of the first of
/// the two pulses at 6.4 kbit/s.
void g729ImpulseCorrelation6k4(const Subframe& impulseResponse, const Subframe& backwardTarget, PulseTables& tables);

/// The merit of a set of pulses. Its energy is kept halved, which makes each cross term count once.
struct Score {
    float squaredCorrelation = -1;
    float halfEnergy = 1;

    bool isBeatenBy(float correlation, float otherHalfEnergy) const {
        return halfEnergy * (correlation * correlation) > squaredCorrelation * otherHalfEnergy;
    }

    /// The same for eight candidates.
    I32x8 isBeatenBy(F32x8 correlations, F32x8 halfEnergies) const {
        return halfEnergy * (correlations * correlations) > squaredCorrelation * halfEnergies;
    }

    /// Becomes the candidate's score if that is strictly better, and says whether it did.
    bool improve(float correlation, float otherHalfEnergy) {
        if (!isBeatenBy(correlation, otherHalfEnergy))
            return false;
        *this = {correlation * correlation, otherHalfEnergy};
        return true;
    }
};

struct PulsePair {
    int first;
    int second;
};

/// The pulses placed so far, and what one more would add at each position.
class PulseSet {
public:
    static constexpr size_t kMostPulses = 12;

    explicit PulseSet(const PulseTables& tables) : _tables(&tables), _addedEnergy(tables.halfEnergies) {}

    std::span<const int> positions() const { return std::span(_positions).first(_count); }
    bool improves(Score& score) const { return score.improve(_correlation, _halfEnergy); }

    void add(PulsePair pair) {
        for (const int position : {pair.first, pair.second}) {
            _positions[_count++] = position;
            _correlation += _tables->correlations.at(position);
            _halfEnergy += _addedEnergy.at(position);
            for (int track = 0; track < kTracks; ++track)
                _addedEnergy.set(track, _addedEnergy[track] + _tables->crossTerms[position][track]);
        }
    }

    /// Tries a pulse at `first` with one at each slot of `secondTrack`. Says whether `score` and `best` improved.
    bool tryPairs(int first, int secondTrack, Score& score, PulsePair& best) const {
        const F32x8 correlations =
            (_correlation + _tables->correlations.at(first)) + _tables->correlations[secondTrack];
        const F32x8 energies = (_halfEnergy + _addedEnergy.at(first)) + _addedEnergy[secondTrack] +
                               _tables->crossTerms[first][secondTrack];
        unsigned promising = laneMask(score.isBeatenBy(correlations, energies));
        if (promising == 0)
            return false;
        for (; promising != 0; promising &= promising - 1)
            if (const int slot = std::countr_zero(promising); score.improve(correlations[slot], energies[slot]))
                best = {first, positionOf(secondTrack, slot)};
        return true;
    }

    /// The same for all 64 pairs of two tracks.
    bool tryTracks(int firstTrack, int secondTrack, Score& score, PulsePair& best) const {
        bool improved = false;
        for (int slot = 0; slot < kSlots; ++slot)
            improved |= tryPairs(positionOf(firstTrack, slot), secondTrack, score, best);
        return improved;
    }

private:
    const PulseTables* _tables;
    ByTrack _addedEnergy;
    float _correlation = 0;
    float _halfEnergy = 0;
    std::array<int, kMostPulses> _positions{};
    size_t _count = 0;
};

/// The slot with the largest value on a track, the first of equals, leaving out the slot `except`.
inline int strongestSlot(const ByTrack& values, int track, int except = -1) {
    int best = except == 0 ? 1 : 0;
    for (int slot = best + 1; slot < kSlots; ++slot)
        best = slot != except && values.at(track, slot) > values.at(track, best) ? slot : best;
    return best;
}

/// The pulses of `codeVector` through the filter.
Subframe g729FilteredCodevector(const Subframe& codeVector, const Subframe& impulseResponse);

} // namespace vek::g729
