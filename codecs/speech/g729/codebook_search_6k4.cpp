// Two pulses: one on track 1 or 3, and one on any track but 3.
#include "codecs/speech/g729/codebook_search.h"

#include <algorithm>

namespace vek::g729 {
namespace {

/// In the order that settles ties.
constexpr std::array<std::array<int, 2>, 8> kTrackPairs{
    {{1, 0}, {1, 1}, {3, 0}, {3, 4}, {1, 2}, {3, 1}, {1, 4}, {3, 2}}};

constexpr PulsePair kDefaultPair{3, 0};

int32_t codeOf(int position, std::span<const uint8_t> positionsByCode) {
    return static_cast<int32_t>(std::find(positionsByCode.begin(), positionsByCode.end(), position) -
                                positionsByCode.begin());
}

} // namespace

PulseWords g729AcelpSearch6k4(const PulseTables& tables) {
    PulsePair best = kDefaultPair;
    withWidestVectors([&] {
        const PulseSet none(tables);
        Score score{0, 1};
        for (const auto& tracks : kTrackPairs)
            none.tryTracks(tracks[0], tracks[1], score, best);
    });
    return {codeOf(best.first, kFirstPulsePositions6k4) | codeOf(best.second, kSecondPulsePositions6k4) << 4,
            (tables.signs[best.first] > 0 ? 1 : 0) | (tables.signs[best.second] > 0 ? 2 : 0)};
}

} // namespace vek::g729
