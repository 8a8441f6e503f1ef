#include "codecs/mpa/encoder/layer2_scfsi.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

struct Pattern {
    uint8_t scfsi;
    std::array<uint8_t, kScaleFactorParts> sources; ///< The part whose scale factor each part uses; 3 for the largest.
};

// The digits of a name are its sources as the standard counts them, from 1.
constexpr Pattern k123{0, {0, 1, 2}}, k113{1, {0, 0, 2}}, k122{3, {0, 1, 1}}, k133{3, {0, 2, 2}};
constexpr Pattern k111{2, {0, 0, 0}}, k222{2, {1, 1, 1}}, k333{2, {2, 2, 2}}, k444{2, {3, 3, 3}};

/// Table C.4, by the classes of the first difference and of the second.
constexpr std::array<std::array<Pattern, 5>, 5> kPatterns{{
    {k123, k122, k122, k133, k123},
    {k113, k111, k111, k444, k113},
    {k111, k111, k111, k333, k113},
    {k222, k222, k222, k333, k123},
    {k123, k122, k122, k133, k123},
}};

int classOf(int difference) {
    return (difference > -3) + (difference >= 0) + (difference > 0) + (difference >= 3);
}

} // namespace

void mpaL2ChooseScfsi(SubbandChannel& channel) {
    ScaleFactors& parts = channel.scaleFactors;
    for (int subband = 0; subband < channel.table->sblimit; ++subband) {
        const uint8_t first = parts[0][subband], second = parts[1][subband], third = parts[2][subband];
        const std::array choices{first, second, third, std::min(first, third)};
        const Pattern& pattern = kPatterns[classOf(first - second)][classOf(second - third)];
        channel.scfsi[subband] = pattern.scfsi;
        for (int part = 0; part < kScaleFactorParts; ++part)
            parts[part][subband] = choices[pattern.sources[part]];
    }
}

} // namespace vek::mpa::encoder
