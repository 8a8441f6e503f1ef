// The forward MDCT, without a window. Its kernel is K(n, k) = cos(pi (2n + 1 + N/2) (2k + 1) / 2N).
#pragma once

#include "codecs/mpa/common/cosine_transforms.h"
#include "codecs/mpa/common/mdct_tables.h"

namespace vek {

/// dst[k] = 2 * sum of src[n] K(n, k), from N samples to N/2 coefficients. A null `workBuffer` makes it allocate.
DspStatus mpaMdct(const float* src, float* dst, const DspMdctTables* tables, uint8_t* workBuffer);

namespace mpa {

/// Value n of the N/2 whose DCT-IV is the MDCT of the N values `x`.
template <class Value>
inline Value foldForMdct(const Value* x, size_t length, size_t n) {
    const size_t quarter = length / 4;
    return n < quarter ? -x[3 * quarter - 1 - n] - x[3 * quarter + n] : x[n - quarter] - x[3 * quarter - 1 - n];
}

/// The plain sums of x[n] K(n, k) for the lengths of Layer III, 12 and 36. `Value` is float, or a vector of floats.
template <size_t Length, class Value>
inline std::array<Value, Length / 2> mpaMdctKernel(const Value* x) {
    std::array<Value, Length / 2> folded;
#pragma GCC unroll 18
    for (size_t n = 0; n < Length / 2; ++n)
        folded[n] = foldForMdct(x, Length, n);
    return dctIV(folded);
}

} // namespace mpa
} // namespace vek
