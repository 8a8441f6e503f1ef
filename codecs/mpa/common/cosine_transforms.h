// The unscaled cosine transforms at the heart of the filter banks. `Value` is float, or a vector of floats to do one
// transform in each lane.
#pragma once

#include "dsp/constant_math.h"

#include <array>
#include <cstddef>

namespace vek::mpa {
namespace detail {

template <size_t Size>
inline constexpr auto kHalfSecants = constant::tabulate<float, Size / 2>([](int i) {
    return 0.5 / constant::cosPi((i + 0.5) / Size);
});

template <class Value>
struct Complex {
    Value re, im;
};

/// exp(-i pi x).
constexpr Complex<float> turn(double x) {
    return {static_cast<float>(constant::cosPi(x)), static_cast<float>(-constant::sinPi(x))};
}

template <size_t Size>
inline constexpr auto kRotations = constant::tabulate<Complex<float>, Size / 2>([](int i) {
    return turn((i + 0.125) / Size);
});

template <class Value>
inline Complex<Value> rotate(const Complex<Value>& z, Complex<float> by) {
    return {z.re * by.re - z.im * by.im, z.re * by.im + z.im * by.re};
}

template <class Value>
inline std::array<Complex<Value>, 3> dft(const std::array<Complex<Value>, 3>& z) {
    constexpr float kSine = constant::sinPi(1.0 / 3);
    const Complex<Value> sum{z[1].re + z[2].re, z[1].im + z[2].im};
    const Complex<Value> middle{z[0].re - sum.re * 0.5F, z[0].im - sum.im * 0.5F};
    const Complex<Value> side{(z[1].im - z[2].im) * kSine, (z[2].re - z[1].re) * kSine};
    return {{{z[0].re + sum.re, z[0].im + sum.im},
             {middle.re + side.re, middle.im + side.im},
             {middle.re - side.re, middle.im - side.im}}};
}

template <class Value>
inline std::array<Complex<Value>, 9> dft(const std::array<Complex<Value>, 9>& z) {
    constexpr Complex<float> kOnce = turn(2.0 / 9), kTwice = turn(4.0 / 9), kFourTimes = turn(8.0 / 9);
    const auto a = dft(std::array{z[0], z[3], z[6]});
    const auto b = dft(std::array{z[1], z[4], z[7]});
    const auto c = dft(std::array{z[2], z[5], z[8]});
    const auto p = dft(std::array{a[0], b[0], c[0]});
    const auto q = dft(std::array{a[1], rotate(b[1], kOnce), rotate(c[1], kTwice)});
    const auto r = dft(std::array{a[2], rotate(b[2], kTwice), rotate(c[2], kFourTimes)});
    return {p[0], q[0], r[0], p[1], q[1], r[1], p[2], q[2], r[2]};
}

} // namespace detail

/// y[k] = sum of x[n] cos(pi (n + 1/2) k / Size), for a power of two. Each step splits the transform into one of the
/// sums and one of the weighted differences of mirrored inputs.
template <class Value, size_t Size>
inline std::array<Value, Size> dctII(const std::array<Value, Size>& x) {
    if constexpr (Size == 1) {
        return x;
    } else {
        constexpr size_t kHalf = Size / 2;
        std::array<Value, kHalf> sums, differences;
        for (size_t n = 0; n < kHalf; ++n) {
            sums[n] = x[n] + x[Size - 1 - n];
            differences[n] = (x[n] - x[Size - 1 - n]) * detail::kHalfSecants<Size>[n];
        }
        const auto even = dctII(sums);
        const auto odd = dctII(differences);
        std::array<Value, Size> y;
        for (size_t k = 0; k < kHalf; ++k) {
            y[2 * k] = even[k];
            y[2 * k + 1] = k + 1 < kHalf ? odd[k] + odd[k + 1] : odd[k];
        }
        return y;
    }
}

/// y[n] = sum of x[k] cos(pi (n + 1/2) k / Size): the steps of `dctII` in reverse.
template <class Value, size_t Size>
inline std::array<Value, Size> dctIII(const std::array<Value, Size>& x) {
    if constexpr (Size == 1) {
        return x;
    } else {
        constexpr size_t kHalf = Size / 2;
        std::array<Value, kHalf> even, odd;
        for (size_t k = 0; k < kHalf; ++k) {
            even[k] = x[2 * k];
            odd[k] = k > 0 ? x[2 * k + 1] + x[2 * k - 1] : x[1];
        }
        const auto sums = dctIII(even);
        const auto differences = dctIII(odd);
        std::array<Value, Size> y;
        for (size_t n = 0; n < kHalf; ++n) {
            const Value difference = differences[n] * detail::kHalfSecants<Size>[n];
            y[n] = sums[n] + difference;
            y[Size - 1 - n] = sums[n] - difference;
        }
        return y;
    }
}

/// y[k] = sum of x[n] cos(pi (n + 1/2) (k + 1/2) / Size), for sizes 6 and 18: the MDCT of twice that length without its
/// folding, in either direction.
template <class Value, size_t Size>
inline std::array<Value, Size> dctIV(const std::array<Value, Size>& x) {
    using Complex = detail::Complex<Value>;
    std::array<Complex, Size / 2> z;
    for (size_t n = 0; n < Size / 2; ++n)
        z[n] = detail::rotate(Complex{x[2 * n], x[Size - 1 - 2 * n]}, detail::kRotations<Size>[n]);
    const auto spectrum = detail::dft(z);
    std::array<Value, Size> y;
    for (size_t k = 0; k < Size / 2; ++k) {
        const Complex pair = detail::rotate(spectrum[k], detail::kRotations<Size>[k]);
        y[2 * k] = pair.re;
        y[Size - 1 - 2 * k] = -pair.im;
    }
    return y;
}

} // namespace vek::mpa
