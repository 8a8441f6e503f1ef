// The permutation that comes before the passes of a transform.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::fft {

/// The low `count` bits of `value` in reverse order.
constexpr uint32_t reverseBits(uint32_t value, int count) {
    uint32_t reversed = 0;
    for (int bit = 0; bit < count; ++bit)
        reversed = reversed << 1 | (value >> bit & 1);
    return reversed;
}

constexpr size_t bitReverseTableWords(int order) {
    return (size_t{1} << order) / 4 + 1;
}

/// The reversal of the order - 2 bits of each i from 1 on, as multiples of four: the pairs that change places, a zero,
/// those that are their own reversal, and a zero.
void xfmFftBuildBitReverseTable(int order, uint32_t* table);

/// Calls `exchange(4i, 4j)` once for each i and its reversal j, which may be i itself.
template <class Exchange>
void forEachReversal(const uint32_t* table, const Exchange& exchange) {
    for (; *table != 0; table += 2)
        exchange(table[0], table[1]);
    do
        exchange(*table, *table);
    while (*++table != 0);
}

/// Moves each of 2^order complex values to the reversal of its index. `src` may equal `dst`.
void xfmFftBitReverseCopy(const float* src, float* dst, int order, const uint32_t* table);

} // namespace vek::fft
