// The windows and the alias butterflies of the Layer III hybrid filter bank, ISO/IEC 11172-3 clause 2.4.3.4.10.
#pragma once

#include "codecs/mpa/common/dimensions.h"
#include "dsp/constant_math.h"

#include <array>
#include <cstdint>

namespace vek::mpa {

// The values are the row numbers of `kBlockWindows`, so the two must keep the same order.
enum BlockType : int32_t { BLOCK_NORMAL = 0, BLOCK_START = 1, BLOCK_SHORT = 2, BLOCK_STOP = 3 };

inline constexpr int kShortWindows = 3;
// 36 inputs for a long block, and 12 for each of the three short ones.
inline constexpr int kLongBlockLength = 2 * kGranuleSlots;
inline constexpr int kShortBlockLength = kLongBlockLength / kShortWindows;

/// By block type. The row of short blocks holds their window three times.
inline constexpr auto kBlockWindows = [] {
    const auto normal = [](int i) { return constant::sinPi((i + 0.5) / kLongBlockLength); };
    const auto brief = [](int i) { return constant::sinPi((i % kShortBlockLength + 0.5) / kShortBlockLength); };
    // Rises like the long window up to 17, stays at 1 up to 23, falls like the second half of a
    // short window up to 29, and is 0 from there on. Input 24, for example, takes `brief(6)`.
    const auto start = [=](int i) { return i < 18 ? normal(i) : i < 24 ? 1 : i < 30 ? brief(i - 18) : 0; };
    // The start window mirrored in time.
    const auto stop = [=](int i) { return start(kLongBlockLength - 1 - i); };
    const auto row = [](auto window) { return constant::tabulate<float, kLongBlockLength>(window); };
    return std::array{row(normal), row(start), row(brief), row(stop)};
}();

inline constexpr int kAliasButterflies = 8;

/// Table B.9.
inline constexpr std::array<double, kAliasButterflies> kAliasCoefficients{-0.6,   -0.535, -0.33,   -0.185,
                                                                          -0.095, -0.041, -0.0142, -0.0037};

// With `kAliasCa` this makes a rotation, as the squares of each pair add up to 1: -0.6 gives about
// 0.857 and -0.514.
inline constexpr auto kAliasCs = constant::tabulate<float, kAliasButterflies>(
    [](int i) { return 1 / constant::root(1 + kAliasCoefficients[i] * kAliasCoefficients[i], 2); });

inline constexpr auto kAliasCa =
    constant::tabulate<float, kAliasButterflies>([](int i) { return kAliasCoefficients[i] * kAliasCs[i]; });

} // namespace vek::mpa
