// Wide instructions, chosen at run time.
//
// A kernel is written once, as plain loops or with the vector types below, and `withWidestVectors` compiles it twice:
// for any x86-64 and for AVX2. Both versions do the same operations in the same order, so they give the same bits.
#pragma once

#include <cstdint>
#include <cstring>

namespace vek {

/// True when the processor has AVX2, BMI1 and BMI2. Only tests change it, to compare the two versions of a kernel.
extern bool wideVectorsEnabled;

namespace detail {

template <class Kernel>
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] auto runWithAvx2(const Kernel& kernel) {
    return kernel();
}

} // namespace detail

/// Returns `kernel()`. Everything that it calls and whose body is visible is inlined into the AVX2 version, so wrap a
/// whole stage of work: the choice is then made once for many loops.
template <class Kernel>
auto withWidestVectors(const Kernel& kernel) {
    return wideVectorsEnabled ? detail::runWithAvx2(kernel) : kernel();
}

// The usual operators work lane by lane. Without AVX2 the compiler splits each in two. The two versions pass these
// types in different registers, so they must not appear by value in a function that another source file calls.
using F32x4 = float __attribute__((vector_size(16)));
using F32x8 = float __attribute__((vector_size(32)));
using F64x4 = double __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));

/// Of `F32x8` and `I32x8`.
inline constexpr int kLanes = sizeof(F32x8) / sizeof(float);

/// Reads a vector from an address of any alignment.
template <class Vector, class Element>
[[gnu::always_inline]] inline Vector loadVector(const Element* from) {
    Vector vector;
    std::memcpy(&vector, from, sizeof vector);
    return vector;
}

/// Reads four floats.
[[gnu::always_inline]] inline F64x4 loadAsDoubles(const float* from) {
    const auto floats = loadVector<F32x4>(from);
    return F64x4{floats[0], floats[1], floats[2], floats[3]};
}

/// Writes a vector to an address of any alignment.
template <class Vector, class Element>
[[gnu::always_inline]] inline void storeVector(Element* to, Vector vector) {
    std::memcpy(to, &vector, sizeof vector);
}

/// Bit i is set when lane i of a comparison holds.
[[gnu::always_inline]] inline unsigned laneMask(I32x8 comparison) {
    const auto lanes = reinterpret_cast<F32x8>(comparison);
    return __builtin_ia32_movmskps(__builtin_shufflevector(lanes, lanes, 0, 1, 2, 3)) |
           __builtin_ia32_movmskps(__builtin_shufflevector(lanes, lanes, 4, 5, 6, 7)) << 4;
}

} // namespace vek
