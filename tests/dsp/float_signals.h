#pragma once

#include "tests/support/narrow_vectors.h"
#include "tests/support/signals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vek::test {

using Floats = std::vector<float>;

/// Uniform in -1..1, using every bit of a float.
inline Floats floatNoise(size_t count, unsigned seed = 1) {
    Floats values;
    values.reserve(count);
    for (const int16_t sample : noise(count, INT16_MAX, seed))
        values.push_back(static_cast<float>(sample) / INT16_MAX);
    return values;
}

/// For comparisons that tell NaNs and zeros apart.
inline std::vector<uint32_t> bitsOf(const Floats& values) {
    std::vector<uint32_t> bits(values.size());
    std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
    return bits;
}

/// Returns `compute()`, which must give the same result with and without the wide instructions.
template <class Compute>
auto onBothInstructionSets(const Compute& compute) {
    const auto wide = withWidestVectors(compute);
    const NarrowVectors narrow;
    EXPECT_TRUE(compute() == wide) << "the result depends on the instruction set";
    return wide;
}

} // namespace vek::test
