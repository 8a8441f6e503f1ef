// A region's category says how finely it is quantised: from 0, the finest, to 7, which sends nothing.
#pragma once

#include "codecs/speech/g7221/dimensions.h"

#include <type_traits>

namespace vek::g7221 {

inline constexpr int kNoiseCategory = 7;

/// A region is sent as vectors of magnitudes. A vector's index has them as its digits, the first on top.
struct VectorShape {
    int dimension;
    int largestValue;

    constexpr int radix() const { return largestValue + 1; }
};

inline constexpr std::array<VectorShape, kNoiseCategory> kVectorShapes{
    {{2, 13}, {2, 9}, {2, 6}, {4, 4}, {4, 3}, {5, 2}, {5, 1}}};

/// Returns `work(category)` with a category from 0 to 6 as a compile-time constant, so that its loops unroll.
template <int kFirst = 0, class Work>
auto withCategory(int category, const Work& work) {
    if constexpr (kFirst + 1 < kNoiseCategory)
        if (category > kFirst)
            return withCategory<kFirst + 1>(category, work);
    return work(std::integral_constant<int, kFirst>());
}

} // namespace vek::g7221
