/*
 * Computes how strongly each partition masks the others, as a matrix of energy shares together
 * with the factors that normalise its sums.
 */
#include "codecs/mpa/encoder/partitions.h"

#include <cmath>

namespace vek::mpa::encoder {

// At equal rates the terms cancel to about 0 dB, a share of 1. The dip acts only for distances
// from 0.5 to 2.5 and is deepest, 8 dB, at 1.5.
float mpaPsySpreadingFunction(float maskerBark, float maskeeBark, int layer) {
    constexpr double kFloorDecibels = -100;
    const double slope = layer != 3 ? 1.05 : maskeeBark >= maskerBark ? 3.0 : 1.5;
    const double distance = slope * (maskeeBark - maskerBark);

    const double t = distance - 0.5;
    const double dip = 8 * std::min(t * t - 2 * t, 0.0);
    const double u = distance + 0.474;
    const double decibels = 15.811389 + 7.5 * u - 17.5 * std::sqrt(1 + u * u);
    return decibels < kFloorDecibels ? 0 : static_cast<float>(std::pow(10.0, (dip + decibels) / 10));
}

void Partitions::build(std::span<const uint8_t> widths, std::span<const float> barks, int layer) {
    _count = static_cast<int>(widths.size());
    // Entries past the count must be zero, because spread adds whole rows.
    _spreadingMatrix = {};
    _edges[0] = 0;
    for (int maskee = 0; maskee < _count; ++maskee) {
        _edges[maskee + 1] = _edges[maskee] + widths[maskee];
        double sum = 0;
        for (int masker = 0; masker < _count; ++masker) {
            _spreadingMatrix[masker][maskee] = mpaPsySpreadingFunction(barks[masker], barks[maskee], layer);
            sum += _spreadingMatrix[masker][maskee];
        }
        // The partition's own share, about 1, keeps the sum above zero.
        _spreadingNorm[maskee] = static_cast<float>(1 / sum);
    }
}

} // namespace vek::mpa::encoder
