// Sums and extremes over a run of spectral lines, eight at a time.
//
// A run need not be a multiple of eight long: its last vector is read whole and masked, so the arrays have spare room.
#pragma once

#include "dsp/simd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

namespace vek::mpa::encoder {

/// `Count` floats, and the room that the last vector of a run may reach into.
template <size_t Count>
using PaddedLines = std::array<float, Count + kLanes>;

struct LineRun {
    int begin;
    int end;

    int width() const { return end - begin; }
};

template <size_t Size>
inline F32x8 lanesAt(const std::array<float, Size>& lines, int first) {
    return loadVector<F32x8>(&lines[first]);
}

/// `values` with `filler` in all lanes but the first `count`.
inline F32x8 firstLanes(F32x8 values, int count, float filler = 0) {
    static constexpr std::array<int32_t, 2 * kLanes> kMasks = {-1, -1, -1, -1, -1, -1, -1, -1};
    const auto mask = loadVector<I32x8>(&kMasks[kLanes - std::min(count, kLanes)]);
    return reinterpret_cast<F32x8>((reinterpret_cast<I32x8>(values) & mask) | (std::bit_cast<int32_t>(filler) & ~mask));
}

/// Folds the lanes into one value by an associative operation on pairs of half vectors.
template <class Combine>
inline float foldLanes(F32x8 values, const Combine& combine) {
    auto half = combine(__builtin_shufflevector(values, values, 0, 1, 2, 3),
                        __builtin_shufflevector(values, values, 4, 5, 6, 7));
    half = combine(half, __builtin_shufflevector(half, half, 2, 3, 2, 3));
    return combine(half, __builtin_shufflevector(half, half, 1, 1, 3, 3))[0];
}

/// Combines the terms of a run. `term(first)` gives those of the eight lines from `first`.
template <class Term, class Combine>
inline float foldRun(LineRun run, float neutral, const Term& term, const Combine& combine) {
    F32x8 results = F32x8{} + neutral;
    for (int first = run.begin; first < run.end; first += kLanes)
        results = combine(results, firstLanes(term(first), run.end - first, neutral));
    return foldLanes(results, combine);
}

template <class Term>
inline float sumOver(LineRun run, const Term& term) {
    return foldRun(run, 0, term, [](auto a, auto b) { return a + b; });
}

template <size_t Size>
inline float sumOf(const std::array<float, Size>& lines, LineRun run) {
    return sumOver(run, [&](int first) { return lanesAt(lines, first); });
}

template <size_t Size>
inline float dotProductOf(const std::array<float, Size>& a, const std::array<float, Size>& b, LineRun run) {
    return sumOver(run, [&](int first) { return lanesAt(a, first) * lanesAt(b, first); });
}

template <size_t Size>
inline float energyOf(const std::array<float, Size>& lines, LineRun run) {
    return dotProductOf(lines, lines, run);
}

/// The largest of lines that are not negative.
template <size_t Size>
inline float peakOf(const std::array<float, Size>& lines, LineRun run) {
    const auto term = [&](int first) { return lanesAt(lines, first); };
    return foldRun(run, 0, term, [](auto a, auto b) { return a > b ? a : b; });
}

template <size_t Size>
inline float smallestOf(const std::array<float, Size>& lines, LineRun run) {
    const auto term = [&](int first) { return lanesAt(lines, first); };
    return foldRun(run, std::numeric_limits<float>::max(), term, [](auto a, auto b) { return a < b ? a : b; });
}

} // namespace vek::mpa::encoder
