// How a complex transform of each order is taken apart, which its tables and its computation must agree on.
#pragma once

#include <algorithm>
#include <array>

namespace vek::fft {

/// Up to this order a transform needs no tables of its own.
inline constexpr int kLargestDirectOrder = 5;

/// Up to this order it is one block of radix-4 passes, whose 8 KB stay in the first-level cache.
inline constexpr int kLargestBlockOrder = 10;

inline constexpr int kLargestOrder = 27;

/// A longer one is 2^split rows that are transformed, and then its columns; with a split of 0, blocks joined in pairs.
inline constexpr std::array xfmFftSplitOrders{0, 0, 5, 6, 7, 8, 8, 8, 10, 10, 10, 10, 8, 8, 10, 10, 10};
static_assert(xfmFftSplitOrders.size() == kLargestOrder - kLargestBlockOrder);

constexpr int splitOf(int order) {
    return order > kLargestBlockOrder ? xfmFftSplitOrders[order - kLargestBlockOrder - 1] : 0;
}

/// A split transforms this many columns at a time, in the work buffer.
inline constexpr int kColumnsAtOnce = 4;

/// The bytes of work buffer: the columns of the level that has the most rows.
constexpr int workSizeOf(int order) {
    const int split = splitOf(order);
    return split == 0 ? 0 : std::max<int>(kColumnsAtOnce * 2 * sizeof(float) << split, workSizeOf(order - split));
}

} // namespace vek::fft
