// The forward MDCT, without a window.
#pragma once

#include "codecs/mpa/common/cosine_transforms.h"

namespace vek::mpa {

/// X[k] = sum of x[n] cos(pi (2n + 1 + Length/2) (2k + 1) / (2 Length)), for lengths 12 and 36. `Value` is float, or a
/// vector of floats.
template <class Value, size_t Length>
inline std::array<Value, Length / 2> forwardMdct(const std::array<Value, Length>& x) {
    constexpr size_t kQuarter = Length / 4;
    std::array<Value, Length / 2> folded;
    for (size_t n = 0; n < kQuarter; ++n) {
        folded[n] = -x[3 * kQuarter - 1 - n] - x[3 * kQuarter + n];
        folded[kQuarter + n] = x[n] - x[2 * kQuarter - 1 - n];
    }
    return dctIV(folded);
}

} // namespace vek::mpa
