#pragma once

#include <array>
#include <cstdint>

namespace vek::g7221 {

/// The spectrum is coded in regions of this many coefficients, 500 Hz each. Above the last region it is zero.
inline constexpr int kRegionSize = 20;

struct Configuration {
    int frameSamples;
    int regions;
    int controlBits; ///< Of the index that says which categorisation a frame uses.

    constexpr int possibilities() const { return 1 << controlBits; }
    constexpr int codedCoefficients() const { return regions * kRegionSize; }
};

inline constexpr Configuration k16kHz{320, 14, 4};
inline constexpr Configuration k32kHz{640, 28, 5};

constexpr Configuration configurationOf(int regions) {
    return regions == k16kHz.regions ? k16kHz : k32kHz;
}

inline constexpr int kMaxFrameSamples = k32kHz.frameSamples;
inline constexpr int kMaxRegions = k32kHz.regions;

// These have room for 32 kHz; 16 kHz uses the first half.
using FrameValues = std::array<int16_t, kMaxFrameSamples>;
using RegionValues = std::array<int16_t, kMaxRegions>;

using NoiseSeeds = std::array<int16_t, 4>;

} // namespace vek::g7221
