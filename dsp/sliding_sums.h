// The sums behind convolution and direct correlation: a set of weights slides along a signal.
#pragma once

#include "dsp/simd.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace vek::detail {

enum class Slide { Backwards = -1, Forwards = 1 };

/// dst[n] = sum over k of weights[k] * signal[origin + n ± k], where the signal is zero outside its span.
///
/// Terms are added in the order of k in double precision. Neighbouring outputs share a vector, so that order costs
/// nothing; the inputs are widened once, into buffers that suit the sizes which the codecs use.
template <Slide kSlide>
class SlidingSums {
public:
    [[gnu::always_inline]] static void compute(std::span<const float> weights, std::span<const float> signal,
                                               ptrdiff_t origin, std::span<float> dst) {
        const SlidingSums sums{std::ssize(weights), std::ssize(signal), origin, std::ssize(dst)};
        if (sums._weights + sums._outputs + kWidth <= kCapacity)
            sums.inVectors(weights.data(), signal.data(), dst.data());
        else
            sums.oneByOne(weights.data(), signal.data(), dst.data());
    }

private:
    static constexpr auto kStep = static_cast<ptrdiff_t>(kSlide);
    static constexpr ptrdiff_t kWidth = sizeof(F64x4) / sizeof(double);
    static constexpr ptrdiff_t kGroupVectors = 5;
    static constexpr ptrdiff_t kCapacity = 512;

    SlidingSums(ptrdiff_t weights, ptrdiff_t samples, ptrdiff_t origin, ptrdiff_t outputs)
        : _weights(weights), _samples(samples), _origin(origin), _outputs(outputs) {}

    /// The values of k for which one of the outputs `first` to `last` meets a sample.
    std::pair<ptrdiff_t, ptrdiff_t> termsOf(ptrdiff_t first, ptrdiff_t last) const {
        const ptrdiff_t begin = kStep > 0 ? -(_origin + last) : _origin + first - _samples + 1;
        const ptrdiff_t end = kStep > 0 ? _samples - (_origin + first) : _origin + last + 1;
        return {std::max<ptrdiff_t>(begin, 0), std::min(end, _weights)};
    }

    void oneByOne(const float* weights, const float* signal, float* dst) const {
        for (ptrdiff_t n = 0; n < _outputs; ++n) {
            double sum = 0;
            for (auto [k, end] = termsOf(n, n); k < end; ++k)
                sum += double{weights[k]} * signal[_origin + n + kStep * k];
            dst[n] = static_cast<float>(sum);
        }
    }

    [[gnu::always_inline]] void inVectors(const float* weights, const float* signal, float* dst) const {
        alignas(F64x4) std::array<double, kCapacity> wideWeights;
        alignas(F64x4) std::array<double, kCapacity> window;
        widen(weights, _weights, wideWeights.data());
        const ptrdiff_t history = kStep > 0 ? 0 : _weights - 1;
        fillWindow(signal, _origin - history, window.data());
        sumGroups<kGroupVectors>(wideWeights.data(), window.data() + history, 0, dst);
    }

    [[gnu::always_inline]] static void widen(const float* from, ptrdiff_t count, double* to) {
        const ptrdiff_t whole = count & -kWidth;
#pragma GCC unroll 4
        for (ptrdiff_t i = 0; i < whole; i += kWidth)
            storeVector(to + i, loadAsDoubles(from + i));
        std::copy_n(from + whole, count & (kWidth - 1), to + whole);
    }

    /// Every sample from `start` on that a lane can reach.
    [[gnu::always_inline]] void fillWindow(const float* signal, ptrdiff_t start, double* window) const {
        const ptrdiff_t length = _weights - 1 + ((_outputs + kWidth - 1) & -kWidth);
        const ptrdiff_t begin = std::clamp<ptrdiff_t>(-start, 0, length);
        const ptrdiff_t end = std::clamp<ptrdiff_t>(_samples - start, begin, length);
        std::fill(window, window + begin, 0.0);
        if (begin < end)
            widen(signal + (start + begin), end - begin, window + begin);
        std::fill(window + end, window + length, 0.0);
    }

    /// The outputs from `first` on, in groups of `kVectors` vectors and then in a smaller one.
    template <ptrdiff_t kVectors>
    [[gnu::always_inline]] void sumGroups(const double* weights, const double* window, ptrdiff_t first,
                                          float* dst) const {
        for (; _outputs - first > (kVectors - 1) * kWidth; first += kVectors * kWidth) {
            std::array<F64x4, kVectors> sums{};
            const auto [begin, end] = termsOf(first, first + kVectors * kWidth - 1);
#pragma GCC unroll 4
            for (ptrdiff_t k = begin; k < end; ++k)
                for (ptrdiff_t v = 0; v < kVectors; ++v)
                    sums[v] += weights[k] * loadVector<F64x4>(window + first + v * kWidth + kStep * k);
            for (ptrdiff_t v = 0; v < kVectors - 1; ++v)
                store(sums[v], kWidth, dst + first + v * kWidth);
            const ptrdiff_t last = first + (kVectors - 1) * kWidth;
            store(sums.back(), _outputs - last, dst + last);
        }
        if constexpr (kVectors > 1)
            if (first < _outputs)
                sumGroups<kVectors - 1>(weights, window, first, dst);
    }

    [[gnu::always_inline]] static void store(F64x4 sums, ptrdiff_t room, float* dst) {
        const auto rounded = __builtin_convertvector(sums, F32x4);
        if (room >= kWidth)
            storeVector(dst, rounded);
        else
            for (ptrdiff_t lane = 0; lane < kWidth - 1; ++lane)
                if (lane < room)
                    dst[lane] = rounded[lane];
    }

    ptrdiff_t _weights;
    ptrdiff_t _samples;
    ptrdiff_t _origin;
    ptrdiff_t _outputs;
};

} // namespace vek::detail
