#include "codecs/speech/g7221/categorization.h"

#include "codecs/speech/g7221/categories.h"
#include "dsp/simd.h"

#include <algorithm>
#include <span>

namespace vek::g7221 {
namespace {

/// What a region of each category takes on average.
constexpr std::array kExpectedBits{52, 47, 43, 37, 29, 22, 16, 0};

/// Categories, and the bits that they are expected to take.
struct Allocation {
    RegionValues categories{};
    int bits = 0;
    int offset = 0; ///< From which the categories were first derived.

    void change(int region, int step) {
        bits += kExpectedBits[categories[region] + step] - kExpectedBits[categories[region]];
        categories[region] = static_cast<int16_t>(categories[region] + step);
    }
};

/// A region is one category coarser for every 6 dB that it lies below `offset`.
Allocation allocationAt(std::span<const int16_t> powers, int offset) {
    Allocation allocation{.offset = offset};
    for (size_t region = 0; region < powers.size(); ++region) {
        const int category = std::clamp((offset - powers[region]) >> 1, 0, kNoiseCategory);
        allocation.categories[region] = static_cast<int16_t>(category);
        allocation.bits += kExpectedBits[category];
    }
    return allocation;
}

/// The allocation of the highest offset at which the regions take nearly all of the estimate.
Allocation g7221InitialCategories(std::span<const int16_t> powers, int estimate) {
    constexpr int kSlackBits = 32;
    int offset = -32;
    for (int step = 32; step > 0; step /= 2)
        if (allocationAt(powers, offset + step).bits >= estimate - kSlackBits)
            offset += step;
    return allocationAt(powers, offset);
}

/// Moves an allocation one category at a time, finer for a `kStep` of -1 and coarser for 1. The region to move is the
/// one whose category is furthest, on the other side, from what its power calls for.
template <int kStep>
class Stepper {
public:
    Stepper(std::span<const int16_t> powers, const Allocation& start) : _powers(powers), _allocation(start) {
        _ranks.fill(kUnqualified);
        for (size_t region = 0; region < powers.size(); ++region)
            rank(static_cast<int>(region));
    }

    const Allocation& allocation() const { return _allocation; }

    /// Returns the region moved, or `kNoRegion`.
    int8_t step() {
        int16_t best = kUnqualified;
        for (const int16_t candidate : _ranks)
            best = std::min(best, candidate);
        if (best == kUnqualified)
            return kNoRegion;
        const int region = placeOf(best & (kPlaces - 1));
        _allocation.change(region, kStep);
        rank(region);
        return static_cast<int8_t>(region);
    }

private:
    static constexpr int kPlaces = 32;
    static constexpr int16_t kUnqualified = 99 * kPlaces;

    /// A tie goes to the lowest region when refining, and to the highest when coarsening.
    static int placeOf(int region) { return kStep < 0 ? region : kPlaces - 1 - region; }

    /// The lowest rank moves first. The place is in its low bits, so that one minimum finds the region too.
    void rank(int region) {
        const int category = _allocation.categories[region];
        const int surplus = kStep * (2 * category - (_allocation.offset - _powers[region]));
        const bool canMove = category + kStep >= 0 && category + kStep <= kNoiseCategory;
        _ranks[region] = canMove ? static_cast<int16_t>(surplus * kPlaces + placeOf(region)) : kUnqualified;
    }

    std::span<const int16_t> _powers;
    Allocation _allocation;
    std::array<int16_t, kPlaces> _ranks;
};

/// Widens the range of categorisations from the initial one, keeping the estimate in its middle.
Categorizations g7221BuildCategoryBalances(std::span<const int16_t> powers, const Allocation& initial, int estimate,
                                           int possibilities) {
    Stepper<-1> finer(powers, initial);
    Stepper<1> coarser(powers, initial);

    // The list grows in both directions from the middle.
    std::array<int8_t, 2 * k32kHz.possibilities()> list{};
    int8_t* first = &list[list.size() / 2];
    int8_t* last = first;
    while (last - first < possibilities - 1) {
        if (finer.allocation().bits + coarser.allocation().bits <= 2 * estimate)
            *--first = finer.step();
        else
            *last++ = coarser.step();
    }
    Categorizations categorizations{finer.allocation().categories, {}};
    std::copy(first, last, categorizations.balances.begin());
    return categorizations;
}

} // namespace

RegionValues Categorizations::at(int index) const {
    RegionValues categories = finest;
    for (int i = 0; i < index; ++i)
        if (balances[i] != kNoRegion)
            ++categories[balances[i]];
    return categories;
}

Categorizations g7221Categorize(const RegionValues& powers, int availableBits, const Configuration& configuration) {
    // Beyond one bit a sample, regions take more than the table expects.
    const int excess = availableBits - configuration.frameSamples;
    const int estimate = excess > 0 ? configuration.frameSamples + (excess * 5 >> 3) : availableBits;
    const auto coded = std::span(powers).first(configuration.regions);
    return withWidestVectors([&] {
        const Allocation initial = g7221InitialCategories(coded, estimate);
        return g7221BuildCategoryBalances(coded, initial, estimate, configuration.possibilities());
    });
}

} // namespace vek::g7221
