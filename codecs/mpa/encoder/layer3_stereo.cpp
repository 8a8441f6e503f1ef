/*
 * Chooses between left/right and middle/side for a whole frame. Middle and side are at first only
 * described, from the energies and lines of left and right, and the PE of both forms is summed
 * over the granules. Lines and descriptors are replaced after the decision, so a frame that is
 * turned down keeps its own.
 */
#include "codecs/mpa/encoder/layer3_stereo.h"

#include "codecs/mpa/encoder/layer3_entropy.h"

#include <algorithm>
#include <numbers>

namespace vek::mpa::encoder {
namespace {

struct DescriptorPair {
    BandDescriptor middle;
    BandDescriptor side;
};

// The middle has the mean of both energies plus the dot product, the side the mean less it: for
// one line of 3 and 1, 5 + 3 = 8 and 5 - 3 = 2. Rounding could push a result below zero, hence the
// clamp. Noise in either reaches both left and right, so the lower threshold holds for both.
DescriptorPair describeMiddleSide(const GranuleChannel& left, const GranuleChannel& right) {
    const GranuleBands& bands = *left.bands;
    DescriptorPair pair{};
    withWidestVectors([&] {
        for (int band = 0; band < bands.count; ++band) {
            const float mean = 0.5F * (left.descriptor.energies[band] + right.descriptor.energies[band]);
            const float cross = dotProductOf(left.xr, right.xr, bands.lines(band));
            pair.middle.energies[band] = std::max(mean + cross, 0.0F);
            pair.side.energies[band] = std::max(mean - cross, 0.0F);
            pair.middle.thresholds[band] = pair.side.thresholds[band] =
                std::min(left.descriptor.thresholds[band], right.descriptor.thresholds[band]);
        }
    });
    mpaL3BandEntropy(pair.middle, bands);
    mpaL3BandEntropy(pair.side, bands);
    return pair;
}

float pairPe(const BandDescriptor& first, const BandDescriptor& second, int band) {
    return std::max(first.pe[band], 0.0F) + std::max(second.pe[band], 0.0F);
}

} // namespace

// The scale keeps the summed energy of the pair, and a second call would restore left and right.
void convertToMiddleSide(Granule& granule) {
    constexpr float kScale = std::numbers::sqrt2_v<float> / 2;
    auto& [first, second] = granule.storage;
    for (int line = 0; line < kGranuleLines; ++line) {
        const float left = first.xr[line], right = second.xr[line];
        first.xr[line] = (left + right) * kScale;
        second.xr[line] = (left - right) * kScale;
    }
}

bool mpaL3DecideMsStereo(std::span<Granule> granules) {
    constexpr float kClearlyLess = 0.9F;
    std::array<DescriptorPair, kMaxGranules> converted;
    float leftRightPe = 0, middleSidePe = 0;
    for (size_t index = 0; index < granules.size(); ++index) {
        const auto& [left, right] = granules[index].storage;
        if (left.blockType != right.blockType)
            return false;
        converted[index] = describeMiddleSide(left, right);
        for (int band = 0; band < left.bands->count; ++band) {
            const float asLeftRight = pairPe(left.descriptor, right.descriptor, band);
            const float asMiddleSide = pairPe(converted[index].middle, converted[index].side, band);
            // Set even when the frame then stays in left and right.
            granules[index].msBandChoice[band] = asMiddleSide < asLeftRight;
            leftRightPe += asLeftRight;
            middleSidePe += asMiddleSide;
        }
    }
    // Near ties go to middle/side: a PE of 100 in left/right loses to 105, as 94.5 is less, but
    // wins against 112, as 100.8 is more. Silence, 0 against 0, is converted too.
    if (leftRightPe < kClearlyLess * middleSidePe)
        return false;

    for (size_t index = 0; index < granules.size(); ++index) {
        Granule& granule = granules[index];
        convertToMiddleSide(granule);
        granule.storage[0].descriptor = converted[index].middle;
        granule.storage[1].descriptor = converted[index].side;
        granule.joint = true;
    }
    return true;
}

} // namespace vek::mpa::encoder
