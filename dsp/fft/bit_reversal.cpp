/*
 * Builds a compact list of index swaps and applies it to complex values, in place or from one
 * buffer to another.
 */
#include "dsp/fft/bit_reversal.h"

#include "dsp/fft/complex_vector.h"

namespace vek::fft {

void xfmFftBuildBitReverseTable(int order, uint32_t* table) {
    const uint32_t count = 1U << (order - 2);
    uint32_t* front = table;
    uint32_t* back = table + count;
    *back = 0;
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t j = reverseBits(i, order - 2);
        // Pairs grow from the front and self-reversed indices from the back, which leaves one word
        // between them for the zero. Order 5 gives 4 16 12 24 0 28 20 8 0.
        if (i < j) {
            *front++ = 4 * i;
            *front++ = 4 * j;
        } else if (i == j) {
            *--back = 4 * i;
        }
    }
    *front = 0;
}

void xfmFftBitReverseCopy(const float* src, float* dst, int order, const uint32_t* table) {
    const auto exchange = [=](size_t a, size_t b) {
        const auto first = loadVector<Complex>(src + a);
        storeVector(dst + a, loadVector<Complex>(src + b));
        storeVector(dst + b, first);
    };
    // The table covers the middle bits of an index. The lowest bit, two floats, and the highest change places.
    const size_t half = size_t{1} << order;
    forEachReversal(table, [=](size_t i, size_t j) {
        exchange(i, j);
        exchange(i + 2, half + j);
        // For i equal to j this is the previous exchange again, and would undo it in place.
        if (i != j)
            exchange(half + i, j + 2);
        exchange(half + i + 2, half + j + 2);
    });
}

} // namespace vek::fft
