// The instruction that multiplies 16-bit words and adds neighbouring products. The compiler finds it by itself for
// one dot product, but not for many side by side.
#pragma once

#include "dsp/byte_order.h"
#include "dsp/simd.h"

#include <immintrin.h>

namespace vek {

// A kernel is written once for both of these. Vectors pass by reference, which is the same with and without AVX2.

struct NarrowPairs {
    using Sums = int32_t __attribute__((vector_size(16)));
    static constexpr int kSums = 4;

    /// Lane i gains words[2i] * pair[0] + words[2i + 1] * pair[1], modulo 2^32.
    static void multiplyAdd(Sums& sums, const int16_t* words, const int16_t* pair) {
        const __m128i pairs = _mm_set1_epi32(loadLittleEndian<int32_t>(pair));
        const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
        sums = Sums(_mm_add_epi32(__m128i(sums), _mm_madd_epi16(loaded, pairs)));
    }

    static void storeInterleaved(int32_t* to, const Sums& even, const Sums& odd) {
        storeVector(to, __builtin_shufflevector(even, odd, 0, 4, 1, 5));
        storeVector(to + kSums, __builtin_shufflevector(even, odd, 2, 6, 3, 7));
    }
};

struct WidePairs {
    using Sums = I32x8;
    static constexpr int kSums = 8;

    [[gnu::target("avx2")]] static void multiplyAdd(Sums& sums, const int16_t* words, const int16_t* pair) {
        const __m256i pairs = _mm256_set1_epi32(loadLittleEndian<int32_t>(pair));
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
        sums = Sums(_mm256_add_epi32(__m256i(sums), _mm256_madd_epi16(loaded, pairs)));
    }

    static void storeInterleaved(int32_t* to, const Sums& even, const Sums& odd) {
        storeVector(to, __builtin_shufflevector(even, odd, 0, 8, 1, 9, 2, 10, 3, 11));
        storeVector(to + kSums, __builtin_shufflevector(even, odd, 4, 12, 5, 13, 6, 14, 7, 15));
    }
};

/// Like `withWidestVectors`, for a kernel that takes `WidePairs` or `NarrowPairs` as its argument.
template <class Kernel>
auto withWidestPairs(const Kernel& kernel) {
    return wideVectorsEnabled ? detail::runWithAvx2([&] { return kernel(WidePairs{}); }) : kernel(NarrowPairs{});
}

} // namespace vek
