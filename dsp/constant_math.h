// Mathematical functions for tables that are computed at compile time. They are good to about 1e-15, and slow.
#pragma once

#include <array>
#include <cstddef>
#include <numbers>

namespace vek::constant {

/// cos(pi x).
constexpr double cosPi(double x) {
    x = x < 0 ? -x : x;
    x -= 2 * static_cast<double>(static_cast<long long>(x / 2));
    x = x > 1 ? 2 - x : x;
    const double angle = (0.5 - x) * std::numbers::pi;
    double sum = 0;
    double term = angle;
    for (int n = 2; sum + term != sum; n += 2) {
        sum += term;
        term *= -angle * angle / (n * (n + 1));
    }
    return sum;
}

/// sin(pi x).
constexpr double sinPi(double x) {
    return cosPi(0.5 - x);
}

constexpr double pow(double base, int exponent) {
    double power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= base;
    return exponent < 0 ? 1 / pow(base, -exponent) : power;
}

/// The root of the given degree of a positive number, by Newton's method from above.
constexpr double root(double x, int degree) {
    for (double estimate = x > 1 ? x : 1;;) {
        const double better = ((degree - 1) * estimate + x / pow(estimate, degree - 1)) / degree;
        if (better >= estimate)
            return estimate;
        estimate = better;
    }
}

/// The array whose element i is `formula(i)`.
template <class Element, size_t Size, class Formula>
constexpr std::array<Element, Size> tabulate(Formula formula) {
    std::array<Element, Size> table{};
    for (size_t i = 0; i < Size; ++i)
        table[i] = static_cast<Element>(formula(static_cast<int>(i)));
    return table;
}

} // namespace vek::constant
