// Arithmetic and statistics on vectors of floats.
//
// Of two vectors, the first is the one that is subtracted or divided by. Sums are formed in double precision.
#pragma once

#include "dsp/simd.h"
#include "dsp/vector_basics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

namespace vek {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The NaN that stands for an invalid result.
inline constexpr float kInvalidResult = std::bit_cast<float>(0xFFC00000U);

/// The sum of a[i] * b[i] in double precision, four products at a time. Several times faster than
/// `vecDotProductF32ToF64`, from which it differs only by the rounding of another order of addition.
inline double sumOfProducts(const float* a, const float* b, int32_t len) {
    F64x4 sums{};
    const int32_t whole = len & ~3;
#pragma GCC unroll 10
    for (int32_t i = 0; i < whole; i += 4)
        sums += loadAsDoubles(a + i) * loadAsDoubles(b + i);
    double sum = (sums[0] + sums[2]) + (sums[1] + sums[3]);
    for (int32_t i = whole; i < len; ++i)
        sum += double{a[i]} * b[i];
    return sum;
}

namespace detail {

/// Starts from the first element and takes each one that `beats` the best so far, which a NaN never does.
template <class Comparison>
inline float extreme(const Comparison& beats, const float* src, int32_t len) {
    const auto better = [&](auto best, auto x) { return beats(x, best) ? x : best; };
    F32x4 lanes{src[0], src[0], src[0], src[0]};
    const int32_t whole = len & ~3;
    for (int32_t i = 0; i < whole; i += 4)
        lanes = better(lanes, loadVector<F32x4>(src + i));
    float best = better(better(lanes[0], lanes[1]), better(lanes[2], lanes[3]));
    for (int32_t i = whole; i < len; ++i)
        best = better(best, src[i]);
    return best;
}

/// The sums of the even and of the odd elements. `len` is even.
template <class Real>
inline std::pair<double, double> alternateSums(const Real* src, int32_t len) {
    double even = 0;
    double odd = 0;
    for (int32_t i = 0; i < len; i += 2) {
        even += src[i];
        odd += src[i + 1];
    }
    return {even, odd};
}

template <class Real>
inline DspStatus dotProduct(const float* src1, const float* src2, int32_t len, Real* result) {
    if (const DspStatus status = checkVectors(len, src1, src2, result))
        return status;
    double sum = 0;
    for (int32_t i = 0; i < len; ++i)
        sum += double{src1[i]} * src2[i];
    *result = static_cast<Real>(sum);
    return DSP_STATUS_OK;
}

} // namespace detail

inline DspStatus vecReverseInPlaceF32(float* srcDst, int32_t len) {
    return detail::checked([=] { std::reverse(srcDst, srcDst + len); }, len, srcDst);
}

inline DspStatus vecAddF32(const float* src1, const float* src2, float* dst, int32_t len) {
    return detail::map(std::plus(), len, dst, src1, src2);
}

inline DspStatus vecAddInPlaceF32(const float* src, float* srcDst, int32_t len) {
    return vecAddF32(srcDst, src, srcDst, len);
}

/// Adding zero changes nothing, not even the sign of a zero.
inline DspStatus vecAddConstF32(const float* src, float val, float* dst, int32_t len) {
    return val == 0 ? vecMoveF32(src, dst, len) : detail::map([val](float x) { return x + val; }, len, dst, src);
}

inline DspStatus vecAddConstInPlaceF32(float val, float* srcDst, int32_t len) {
    return vecAddConstF32(srcDst, val, srcDst, len);
}

/// dst = src2 - src1
inline DspStatus vecSubF32(const float* src1, const float* src2, float* dst, int32_t len) {
    return detail::map(std::minus(), len, dst, src2, src1);
}

inline DspStatus vecSubInPlaceF32(const float* src, float* srcDst, int32_t len) {
    return vecSubF32(src, srcDst, srcDst, len);
}

/// dst = val - src
inline DspStatus vecSubFromConstF32(const float* src, float val, float* dst, int32_t len) {
    return detail::map([val](float x) { return val - x; }, len, dst, src);
}

inline DspStatus vecSubFromConstInPlaceF32(float val, float* srcDst, int32_t len) {
    return vecSubFromConstF32(srcDst, val, srcDst, len);
}

inline DspStatus vecMulF32(const float* src1, const float* src2, float* dst, int32_t len) {
    return detail::map(std::multiplies(), len, dst, src1, src2);
}

inline DspStatus vecMulInPlaceF32(const float* src, float* srcDst, int32_t len) {
    return vecMulF32(srcDst, src, srcDst, len);
}

/// Multiplying by zero gives +0 whatever `src` holds.
inline DspStatus vecMulConstF32(const float* src, float val, float* dst, int32_t len) {
    if (val == 0)
        return detail::map([](float) { return 0; }, len, dst, src);
    return val == 1 ? vecMoveF32(src, dst, len) : detail::map([val](float x) { return x * val; }, len, dst, src);
}

inline DspStatus vecMulConstInPlaceF32(float val, float* srcDst, int32_t len) {
    return vecMulConstF32(srcDst, val, srcDst, len);
}

/// dst = src2 / src1. A zero divisor of either sign gives the infinity of the dividend's sign, or `kInvalidResult` when
/// the dividend has none, and DSP_STATUS_WARN_DIVIDE_BY_ZERO.
inline DspStatus vecDivF32(const float* src1, const float* src2, float* dst, int32_t len) {
    int32_t zeros = 0;
    const auto divide = [&zeros](float divisor, float dividend) {
        const float byZero = dividend > 0 ? kInfinity : dividend < 0 ? -kInfinity : kInvalidResult;
        zeros += divisor == 0;
        return divisor == 0 ? byZero : dividend / divisor;
    };
    const DspStatus status = detail::map(divide, len, dst, src1, src2);
    return zeros > 0 ? DSP_STATUS_WARN_DIVIDE_BY_ZERO : status;
}

inline DspStatus vecDivInPlaceF32(const float* src, float* srcDst, int32_t len) {
    return vecDivF32(src, srcDst, srcDst, len);
}

inline DspStatus vecAbsF32(const float* src, float* dst, int32_t len) {
    return detail::map([](float x) { return std::abs(x); }, len, dst, src);
}

inline DspStatus vecAbsInPlaceF32(float* srcDst, int32_t len) {
    return vecAbsF32(srcDst, srcDst, len);
}

inline DspStatus vecSquareF32(const float* src, float* dst, int32_t len) {
    return vecMulF32(src, src, dst, len);
}

// In these four, an element stays as it is when either side of the comparison is NaN.

inline DspStatus vecClipAboveInPlaceF32(float* srcDst, int32_t len, float level) {
    return detail::map([level](float x) { return x > level ? level : x; }, len, srcDst, srcDst);
}

inline DspStatus vecClipBelowInPlaceF32(float* srcDst, int32_t len, float level) {
    return detail::map([level](float x) { return x < level ? level : x; }, len, srcDst, srcDst);
}

inline DspStatus vecElementMinInPlaceF32(const float* src, float* srcDst, int32_t len) {
    return detail::map([](float x, float kept) { return x < kept ? x : kept; }, len, srcDst, src, srcDst);
}

inline DspStatus vecElementMaxInPlaceF32(const float* src, float* srcDst, int32_t len) {
    return detail::map([](float x, float kept) { return x > kept ? x : kept; }, len, srcDst, src, srcDst);
}

// An extreme is NaN only when the first element is.

inline DspStatus vecMinF32(const float* src, int32_t len, float* min) {
    return detail::checked([=] { *min = detail::extreme(std::less(), src, len); }, len, src, min);
}

inline DspStatus vecMaxF32(const float* src, int32_t len, float* max) {
    return detail::checked([=] { *max = detail::extreme(std::greater(), src, len); }, len, src, max);
}

inline DspStatus vecMinMaxF32(const float* src, int32_t len, float* min, float* max) {
    if (const DspStatus status = checkVectors(len, src, min, max))
        return status;
    vecMinF32(src, len, min);
    return vecMaxF32(src, len, max);
}

/// Sums the even and the odd elements of the whole blocks of four, joins the two, and then adds the rest.
inline DspStatus vecSumF32(const float* src, int32_t len, float* sum, int32_t /*hint*/) {
    if (const DspStatus status = checkVectors(len, src, sum))
        return status;
    const int32_t whole = len & ~3;
    const auto [even, odd] = detail::alternateSums(src, whole);
    *sum = static_cast<float>(std::accumulate(src + whole, src + len, even + odd));
    return DSP_STATUS_OK;
}

/// Like `vecSumF32`, but the rest goes to the sum of the even elements before the two are joined.
inline DspStatus vecSumF64(const double* src, int32_t len, double* sum) {
    if (const DspStatus status = checkVectors(len, src, sum))
        return status;
    const int32_t whole = len & ~3;
    const auto [even, odd] = detail::alternateSums(src, whole);
    *sum = std::accumulate(src + whole, src + len, even) + odd;
    return DSP_STATUS_OK;
}

// These add the products one by one in index order. Where that order does not matter, `sumOfProducts` is faster.

inline DspStatus vecDotProductF32(const float* src1, const float* src2, int32_t len, float* result) {
    return detail::dotProduct(src1, src2, len, result);
}

inline DspStatus vecDotProductF32ToF64(const float* src1, const float* src2, int32_t len, double* result) {
    return detail::dotProduct(src1, src2, len, result);
}

} // namespace vek
