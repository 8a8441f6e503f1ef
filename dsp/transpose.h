// Eight rows of eight floats turned into eight columns, so that a kernel can work on one row in each lane.
#pragma once

#include "dsp/simd.h"

#include <array>
#include <cstddef>

namespace vek {

namespace detail {

/// Transposes the lower halves of four vectors, and their upper halves.
inline std::array<F32x8, 4> transposeHalves(F32x8 a, F32x8 b, F32x8 c, F32x8 d) {
    const auto low = [](F32x8 x, F32x8 y) { return __builtin_shufflevector(x, y, 0, 8, 1, 9, 4, 12, 5, 13); };
    const auto high = [](F32x8 x, F32x8 y) { return __builtin_shufflevector(x, y, 2, 10, 3, 11, 6, 14, 7, 15); };
    const F32x8 lowEven = low(a, c), lowOdd = low(b, d), highEven = high(a, c), highOdd = high(b, d);
    return {low(lowEven, lowOdd), high(lowEven, lowOdd), low(highEven, highOdd), high(highEven, highOdd)};
}

} // namespace detail

/// Lane j of `columns[i]` becomes `rows[j * stride + i]`.
inline void loadTransposed(const float* rows, ptrdiff_t stride, F32x8* columns) {
    for (int first = 0; first < kLanes; first += 4) {
        const auto halves = [&](int row) {
            const float* from = rows + row * stride + first;
            return __builtin_shufflevector(loadVector<F32x4>(from), loadVector<F32x4>(from + 4 * stride), 0, 1, 2, 3, 4,
                                           5, 6, 7);
        };
        const auto four = detail::transposeHalves(halves(0), halves(1), halves(2), halves(3));
        for (int i = 0; i < 4; ++i)
            columns[first + i] = four[i];
    }
}

/// The reverse of `loadTransposed`.
inline void storeTransposed(float* rows, ptrdiff_t stride, const F32x8* columns) {
    const auto left = detail::transposeHalves(columns[0], columns[1], columns[2], columns[3]);
    const auto right = detail::transposeHalves(columns[4], columns[5], columns[6], columns[7]);
    for (int row = 0; row < 4; ++row) {
        storeVector(rows + row * stride, __builtin_shufflevector(left[row], right[row], 0, 1, 2, 3, 8, 9, 10, 11));
        storeVector(rows + (row + 4) * stride,
                    __builtin_shufflevector(left[row], right[row], 4, 5, 6, 7, 12, 13, 14, 15));
    }
}

} // namespace vek
