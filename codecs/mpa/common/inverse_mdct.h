// The inverse MDCT, without a window. Its kernel is K(n, k) = cos(pi (2n + 1 + N/2) (2k + 1) / 2N).
#pragma once

#include "codecs/mpa/common/cosine_transforms.h"
#include "codecs/mpa/common/mdct_tables.h"

namespace vek {

/// dst[n] = 2/N * sum of src[k] K(n, k), from N/2 coefficients to N samples. A null `workBuffer` makes it allocate.
DspStatus mpaImdct(const float* src, float* dst, const DspMdctTables* tables, uint8_t* workBuffer);

namespace mpa {

/// Puts value k of the coefficients' DCT-IV into its two places among the N samples `y`.
template <class Value>
inline void unfoldForImdct(Value* y, size_t length, size_t k, const Value& value) {
    const size_t quarter = length / 4;
    y[3 * quarter - 1 - k] = -value;
    if (k < quarter)
        y[3 * quarter + k] = -value;
    else
        y[k - quarter] = value;
}

/// The plain sums of x[k] K(n, k) for the 6 and 18 lines of Layer III. `Value` is float, or a vector of floats.
template <class Value, size_t Lines>
inline std::array<Value, 2 * Lines> inverseMdct(const std::array<Value, Lines>& x) {
    const auto folded = dctIV(x);
    std::array<Value, 2 * Lines> y;
#pragma GCC unroll 18
    for (size_t k = 0; k < Lines; ++k)
        unfoldForImdct(y.data(), y.size(), k, folded[k]);
    return y;
}

} // namespace mpa
} // namespace vek
