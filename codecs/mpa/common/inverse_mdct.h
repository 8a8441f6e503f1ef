// The inverse MDCT, without a window.
#pragma once

#include "codecs/mpa/common/cosine_transforms.h"

namespace vek::mpa {

/// y[n] = sum of x[k] cos(pi (2n + 1 + Lines) (2k + 1) / (4 Lines)), for 6 and 18 lines. `Value` is float, or a vector
/// of floats.
template <class Value, size_t Lines>
inline std::array<Value, 2 * Lines> inverseMdct(const std::array<Value, Lines>& x) {
    constexpr size_t kQuarter = Lines / 2;
    const auto folded = dctIV(x);
    std::array<Value, 2 * Lines> y;
    for (size_t n = 0; n < kQuarter; ++n) {
        y[n] = folded[kQuarter + n];
        y[2 * kQuarter - 1 - n] = -folded[kQuarter + n];
        y[3 * kQuarter - 1 - n] = y[3 * kQuarter + n] = -folded[n];
    }
    return y;
}

} // namespace vek::mpa
