// Complex arithmetic on one value, or on four side by side, laid out as they are in memory.
#pragma once

#include "dsp/simd.h"

#include <array>
#include <type_traits>

namespace vek::fft {

using Complex = float __attribute__((vector_size(8)));
using ComplexX4 = F32x8;

template <class Vector>
inline constexpr int kFloatsOf = sizeof(Vector) / sizeof(float);

/// (re, im) in every place.
template <class Vector>
Vector repeated(float re, float im) {
    if constexpr (std::is_same_v<Vector, Complex>)
        return Complex{re, im};
    else
        return ComplexX4{re, im, re, im, re, im, re, im};
}

/// Makes each value of its parts `kRe` and `kIm`, where 0 is the real part and 1 the imaginary one.
template <int kRe, int kIm, class Vector>
Vector selectParts(Vector z) {
    if constexpr (std::is_same_v<Vector, Complex>)
        return __builtin_shufflevector(z, z, kRe, kIm);
    else
        return __builtin_shufflevector(z, z, kRe, kIm, 2 + kRe, 2 + kIm, 4 + kRe, 4 + kIm, 6 + kRe, 6 + kIm);
}

inline Complex reversed(Complex z) {
    return z;
}

inline ComplexX4 reversed(ComplexX4 z) {
    return __builtin_shufflevector(z, z, 6, 7, 4, 5, 2, 3, 0, 1);
}

template <class Vector>
Vector conjugate(Vector z) {
    return z * repeated<Vector>(1, -1);
}

template <class Vector>
Vector timesMinusI(Vector z) {
    return conjugate(selectParts<1, 0>(z));
}

/// A multiplier, taken apart once for all the values that it multiplies.
template <class Vector>
class Factor {
public:
    explicit Factor(Vector w) : _re(selectParts<0, 0>(w)), _im(conjugate(selectParts<1, 1>(w))) {}

    /// The complex value at `w`, in every place.
    explicit Factor(const float* w) : _re(w[0] - Vector{}), _im(conjugate(w[1] - Vector{})) {}

    Vector operator*(Vector z) const { return z * _re - selectParts<1, 0>(z) * _im; }

private:
    Vector _re;
    Vector _im;
};

/// Value j of vector i becomes value i of vector j.
inline std::array<ComplexX4, 4> transposed(ComplexX4 a, ComplexX4 b, ComplexX4 c, ComplexX4 d) {
    const auto even = [](ComplexX4 x, ComplexX4 y) { return __builtin_shufflevector(x, y, 0, 1, 8, 9, 4, 5, 12, 13); };
    const auto odd = [](ComplexX4 x, ComplexX4 y) { return __builtin_shufflevector(x, y, 2, 3, 10, 11, 6, 7, 14, 15); };
    const auto low = [](ComplexX4 x, ComplexX4 y) { return __builtin_shufflevector(x, y, 0, 1, 2, 3, 8, 9, 10, 11); };
    const auto high = [](ComplexX4 x, ComplexX4 y) {
        return __builtin_shufflevector(x, y, 4, 5, 6, 7, 12, 13, 14, 15);
    };
    return {low(even(a, b), even(c, d)), low(odd(a, b), odd(c, d)), high(even(a, b), even(c, d)),
            high(odd(a, b), odd(c, d))};
}

} // namespace vek::fft
