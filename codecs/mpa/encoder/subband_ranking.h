// Layers I and II: which subband gets the next bits, ISO/IEC 11172-3 clauses C.1.5.1.6 and C.1.5.2.7.
#pragma once

#include "codecs/mpa/encoder/subband_frame.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace vek::mpa::encoder {

/// Table C.5: the signal-to-noise ratio of each quantization class, in dB.
inline constexpr std::array<float, kQuantizationClasses.size()> kClassSnr{7.00,  11.00, 16.00, 20.84, 25.28, 31.59,
                                                                          37.75, 43.84, 49.89, 55.93, 61.96, 67.98,
                                                                          74.01, 80.03, 86.05, 92.01, 98.01};

inline float snrOf(const AllocationTable& table, int subband, int allocation) {
    return allocation == 0 ? 0 : kClassSnr[table.subbands[subband].classes[allocation]];
}

/// Ranks the open subbands of some channels by their mask-to-noise ratio (MNR), in a knock-out tournament: when one
/// changes, only its own matches are played again.
class SubbandRanking {
public:
    struct Place {
        int channel;
        int subband;
    };

    /// Takes all allocations away, and opens the subbands below `subbandLimit`.
    SubbandRanking(std::span<SubbandChannel> channels, int subbandLimit)
        : _channels(channels), _firstLeaf(std::bit_ceil(channels.size() * kSubbands)) {
        std::fill_n(&_matches[_firstLeaf], _firstLeaf, kClosed);
        for (int channel = 0; channel < std::ssize(channels); ++channel) {
            channels[channel].allocation = {};
            for (int subband = 0; subband < subbandLimit; ++subband)
                _matches[leafOf({channel, subband})] = entryOf({channel, subband});
        }
        for (size_t match = _firstLeaf - 1; match > 0; --match)
            _matches[match] = std::min(_matches[2 * match], _matches[2 * match + 1]);
        _bound = boundNow();
    }

    /// The open subband with the lowest MNR, of equals the first. None once that is 1 dB better off than the lowest
    /// subband of the first channel.
    std::optional<Place> neediest() const {
        if (_matches[1] >= _bound)
            return std::nullopt;
        const auto position = static_cast<int>(_matches[1] & UINT32_MAX);
        return Place{position / kSubbands, position % kSubbands};
    }

    /// Gives a subband its allocation, and says whether it may get more.
    void allocate(Place place, int allocation, bool open) {
        _channels[place.channel].allocation[place.subband] = static_cast<uint8_t>(allocation);
        if (leafOf(place) == _firstLeaf)
            _bound = boundNow();

        uint64_t winner = open ? entryOf(place) : kClosed;
        for (size_t match = leafOf(place); match > 1; match /= 2) {
            _matches[match] = winner;
            winner = std::min(winner, _matches[match ^ 1]);
        }
        _matches[1] = winner;
    }

private:
    static constexpr uint64_t kClosed = UINT64_MAX;

    /// A number in the order of the float, in the upper half.
    static uint64_t rankOf(float mnr) {
        const auto bits = std::bit_cast<int32_t>(mnr);
        return uint64_t{static_cast<uint32_t>(bits ^ (bits >> 31 | INT32_MIN))} << 32;
    }

    static int positionOf(Place place) { return place.channel * kSubbands + place.subband; }
    size_t leafOf(Place place) const { return _firstLeaf + positionOf(place); }
    uint64_t entryOf(Place place) const { return rankOf(mnrOf(place)) | positionOf(place); }
    uint64_t boundNow() const { return rankOf(mnrOf({0, 0}) + 1); }

    float mnrOf(Place place) const {
        const SubbandChannel& channel = _channels[place.channel];
        return snrOf(*channel.table, place.subband, channel.allocation[place.subband]) - channel.smr[place.subband];
    }

    std::span<SubbandChannel> _channels;
    size_t _firstLeaf;
    uint64_t _bound;

    /// The winner of each match. Match 1 is the final, and match n is between the winners of 2n and 2n + 1.
    std::array<uint64_t, 2 * std::bit_ceil(size_t{kMaxChannelSlots} * kSubbands)> _matches;
};

} // namespace vek::mpa::encoder
