// Arithmetic on vectors of 16-bit and 32-bit integers.
//
// Results saturate unless a comment says otherwise. A scale factor multiplies the exact result by 2^-scaleFactor,
// rounding to the nearest integer with ties to even.
#pragma once

#include "dsp/fixed_point.h"
#include "dsp/vector_basics.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vek {

/// The exact sum of a[i] * b[i].
inline int64_t sumOfProducts(const int16_t* a, const int16_t* b, int32_t len) {
    // With `b` split into bytes, 256 products fit in 32 bits, where the processor multiplies and adds in one step.
    constexpr int32_t kBlock = 256;
    int64_t sum = 0;
    // Both pointers advance by what is left before `len` shrinks, so after the last, shorter block
    // they stand exactly at the end. A `len` below 1 skips the loop and gives 0.
    for (; len > 0; a += std::min(len, kBlock), b += std::min(len, kBlock), len -= kBlock) {
        int32_t high = 0;
        uint32_t wrapped = 0;
        for (int32_t i = 0; i < std::min(len, kBlock); ++i) {
            // Each product here is at most 2^15 * 2^7 in magnitude, so 256 of them reach 2^30 at
            // most.
            high += a[i] * static_cast<int16_t>(b[i] >> 8);
            wrapped += static_cast<uint32_t>(a[i] * b[i]);
        }
        // The full products may wrap in 32 bits, but what remains after taking out the high part
        // is the sum of a[i] times the low byte of b[i]. That stays below 2^31, so the wrapped
        // difference is exact. With a = 300 and b = -3, high is -300 and wrapped stands for -900,
        // so low is -900 + 76800 = 75900, and -76800 + 75900 gives -900.
        const auto low = static_cast<int32_t>(wrapped - (static_cast<uint32_t>(high) << 8));
        sum += (int64_t{high} << 8) + low;
    }
    return sum;
}

namespace detail {

// `shift` must be at least 1, and `value` needs headroom for the added half. The half is reduced
// by one unless the quotient is odd, so only ties that would end odd move up: by one bit, 5
// becomes 5 >> 1 = 2 and 7 becomes 8 >> 1 = 4.
template <std::signed_integral Integer>
constexpr Integer shiftRightToEven(Integer value, int shift) {
    return (value + (Integer{1} << (shift - 1)) - 1 + (value >> shift & 1)) >> shift;
}

/// `exact` yields at most 2^30 in magnitude, so nothing survives a scale factor above 30.
template <class Operation, class... In>
inline DspStatus mapScaled(const Operation& exact, int32_t scaleFactor, int32_t len, int16_t* dst, const In*... src) {
    // At 31 even 2^30 is only one half, a tie that goes to 0. The zeros still pass through `map`,
    // which checks the pointers and the length.
    if (scaleFactor > 30)
        return map([](In...) { return 0; }, len, dst, src...);
    if (scaleFactor > 0)
        return map([=](In... x) { return saturate16(shiftRightToEven(exact(x...), scaleFactor)); }, len, dst, src...);
    // Fifteen places already take 1 to the limit, so larger shifts add nothing. Saturating before
    // the shift keeps the intermediate within 2^30, and limiting before the negation keeps
    // INT32_MIN from overflowing.
    const int shift = -std::max(scaleFactor, -15);
    return map([=](In... x) { return saturate16(saturate16(exact(x...)) << shift); }, len, dst, src...);
}

// A positive factor shifts in 64 bits before saturating, so a sum of 2^33 with factor 4 comes out
// as 2^29 and is not clipped first. The caller's cap keeps the shift count valid.
constexpr int32_t scaleSum(int64_t sum, int32_t scaleFactor, int32_t largestScaleFactor) {
    if (scaleFactor > 0)
        return saturate32(shiftRightToEven(sum, std::min(scaleFactor, largestScaleFactor)));
    return shiftSat32(saturate32(sum), -std::max(scaleFactor, -31));
}

template <class Operation, class Integer>
inline DspStatus mapShifted(const Operation& operation, int32_t shift, int32_t len, Integer* dst, const Integer* src) {
    // The vectors are checked before the shift, so a null pointer or a bad length is reported
    // ahead of a negative count.
    if (const DspStatus status = checkVectors(len, src, dst))
        return status;
    return shift < 0 ? DSP_STATUS_BAD_SHIFT : map(operation, len, dst, src);
}

template <class Integer>
inline DspStatus shiftLeft(const Integer* src, int32_t shift, Integer* dst, int32_t len) {
    // `digits` is 15 or 31, one less than the width, so a count that reaches the width clears
    // every element.
    if (shift > std::numeric_limits<Integer>::digits)
        return map([](Integer) { return 0; }, len, dst, src);
    // The mask leaves counts from 0 to `digits` unchanged, and a negative count returns before the
    // lambda runs. A 16-bit element is shifted as an int and then narrowed: 0x1234 by 8 gives
    // 0x123400, stored as 0x3400.
    return mapShifted([shift](Integer x) { return x << (shift & std::numeric_limits<Integer>::digits); }, shift, len,
                      dst, src);
}

template <class Integer>
inline DspStatus shiftRight(const Integer* src, int32_t shift, Integer* dst, int32_t len) {
    // Shifting by `digits` leaves just the sign, so larger counts give the same 0 or -1. The
    // unclamped `shift` is still passed on, because the clamp would hide a negative one.
    const int limited = std::clamp(shift, 0, std::numeric_limits<Integer>::digits);
    return mapShifted([limited](Integer x) { return x >> limited; }, shift, len, dst, src);
}

/// Folds the elements into `initial` with `step`.
template <class Step, class Integer>
inline DspStatus reduce(const Step& step, Integer initial, const Integer* src, int32_t len, Integer* result) {
    if (const DspStatus status = checkVectors(len, src, result))
        return status;
    // The running value stays local until every element has been read, so `result` may point into
    // `src`.
    for (int32_t i = 0; i < len; ++i)
        initial = step(initial, src[i]);
    *result = initial;
    return DSP_STATUS_OK;
}

template <class Integer>
inline DspStatus largest(const Integer* src, int32_t len, Integer* result) {
    // The lowest value of the type can't beat an element, so a vector that holds nothing else
    // still gives the right answer.
    return reduce([](Integer a, Integer b) { return std::max(a, b); }, std::numeric_limits<Integer>::min(), src, len,
                  result);
}

} // namespace detail

inline DspStatus vecAbsI16(const int16_t* src, int16_t* dst, int32_t len) {
    // -32768 has no positive counterpart in 16 bits, so it is raised to -32767 first and gives
    // 32767.
    return detail::map([](int16_t x) { return std::abs(std::max<int16_t>(x, -INT16_MAX)); }, len, dst, src);
}

inline DspStatus vecAddI16(const int16_t* src1, const int16_t* src2, int16_t* dst, int32_t len) {
    return detail::map([](int16_t a, int16_t b) { return addSat16(a, b); }, len, dst, src1, src2);
}

inline DspStatus vecAddInPlaceI16(const int16_t* src, int16_t* srcDst, int32_t len) {
    return vecAddI16(src, srcDst, srcDst, len);
}

inline DspStatus vecAddScaledI16(const int16_t* src1, const int16_t* src2, int16_t* dst, int32_t len,
                                 int32_t scaleFactor) {
    // The addition is done in int, so 30000 + 20000 with factor 1 gives 25000; saturating the sum
    // first would give 16384.
    return detail::mapScaled([](int16_t a, int16_t b) { return a + b; }, scaleFactor, len, dst, src1, src2);
}

inline DspStatus vecMulConstScaledI16(const int16_t* src, int16_t val, int16_t* dst, int32_t len, int32_t scaleFactor) {
    // -32768 * -32768 is 2^30, the largest magnitude that `mapScaled` allows.
    return detail::mapScaled([val](int16_t x) { return x * val; }, scaleFactor, len, dst, src);
}

inline DspStatus vecMulConstInPlaceScaledI16(int16_t val, int16_t* srcDst, int32_t len, int32_t scaleFactor) {
    return vecMulConstScaledI16(srcDst, val, srcDst, len, scaleFactor);
}

inline DspStatus vecMulConstInPlaceI16(int16_t val, int16_t* srcDst, int32_t len) {
    // Factor 0 takes the left-shift path with a shift of 0, which only saturates: 300 * 200 gives
    // 32767.
    return vecMulConstScaledI16(srcDst, val, srcDst, len, 0);
}

// Left shifts drop the bits that leave the element; right shifts round down. A count may exceed the element's width,
// and a negative one is DSP_STATUS_BAD_SHIFT.

inline DspStatus vecShiftLeftI16(const int16_t* src, int32_t shift, int16_t* dst, int32_t len) {
    return detail::shiftLeft(src, shift, dst, len);
}

inline DspStatus vecShiftLeftInPlaceI16(int32_t shift, int16_t* srcDst, int32_t len) {
    return detail::shiftLeft(srcDst, shift, srcDst, len);
}

inline DspStatus vecShiftLeftInPlaceI32(int32_t shift, int32_t* srcDst, int32_t len) {
    return detail::shiftLeft(srcDst, shift, srcDst, len);
}

inline DspStatus vecShiftRightI16(const int16_t* src, int32_t shift, int16_t* dst, int32_t len) {
    return detail::shiftRight(src, shift, dst, len);
}

inline DspStatus vecShiftRightInPlaceI16(int32_t shift, int16_t* srcDst, int32_t len) {
    return detail::shiftRight(srcDst, shift, srcDst, len);
}

inline DspStatus vecShiftRightI32(const int32_t* src, int32_t shift, int32_t* dst, int32_t len) {
    return detail::shiftRight(src, shift, dst, len);
}

inline DspStatus vecXorConstInPlaceI32(int32_t val, int32_t* srcDst, int32_t len) {
    return detail::map([val](int32_t x) { return x ^ val; }, len, srcDst, srcDst);
}

/// A scale factor above 31 counts as 31.
inline DspStatus vecDotProductScaledI16(const int16_t* src1, const int16_t* src2, int32_t len, int32_t* result,
                                        int32_t scaleFactor) {
    // The sum is exact in 64 bits, so partial sums beyond the 32-bit range do no harm; only the
    // scaled total saturates. `checked` runs this after the pointers have passed.
    const auto work = [=] { *result = detail::scaleSum(sumOfProducts(src1, src2, len), scaleFactor, 31); };
    return detail::checked(work, len, src1, src2, result);
}

inline DspStatus vecSumScaledI16(const int16_t* src, int32_t len, int32_t* result, int32_t scaleFactor) {
    if (const DspStatus status = checkVectors(len, src, result))
        return status;
    int64_t sum = 0;
    for (int32_t i = 0; i < len; ++i)
        sum += src[i];
    // With factor 49 such a sum is less than one half and rounds to 0, so capping larger factors
    // here changes no result.
    constexpr int32_t kLeavesNothing = 49; // No vector is long enough for its sum to reach 2^48.
    *result = detail::scaleSum(sum, scaleFactor, kLeavesNothing);
    return DSP_STATUS_OK;
}

inline DspStatus vecMinI16(const int16_t* src, int32_t len, int16_t* min) {
    return detail::reduce([](int16_t a, int16_t b) { return std::min(a, b); }, int16_t{INT16_MAX}, src, len, min);
}

inline DspStatus vecMaxI16(const int16_t* src, int32_t len, int16_t* max) {
    return detail::largest(src, len, max);
}

inline DspStatus vecMaxI32(const int32_t* src, int32_t len, int32_t* max) {
    return detail::largest(src, len, max);
}

/// `index`, which may be null, receives the place of the first of the largest elements.
inline DspStatus vecMaxWithIndexI32(const int32_t* src, int32_t len, int32_t* max, int32_t* index) {
    const DspStatus status = vecMaxI32(src, len, max);
    if (status == DSP_STATUS_OK && index) {
        // Without an early exit the search vectorises, and has no branch to mispredict.
        uint32_t first = UINT32_MAX;
        // A match leaves `i` as it is, while a mismatch turns it into UINT32_MAX, which cannot win
        // the minimum. For {3, 9, 9} the candidates are UINT32_MAX, 1 and 2, so the index is 1.
        for (int32_t i = 0; i < len; ++i)
            first = std::min<uint32_t>(first, i | -int32_t{src[i] != *max});
        *index = static_cast<int32_t>(first);
    }
    return status;
}

inline DspStatus vecLargestAbsI32(const int32_t* src, int32_t len, int32_t* result) {
    // INT32_MIN counts as INT32_MAX, since its absolute value would overflow. No magnitude is
    // below 0, which makes 0 a valid start.
    const auto step = [](int32_t most, int32_t x) { return std::max(most, std::abs(std::max(x, -INT32_MAX))); };
    return detail::reduce(step, 0, src, len, result);
}

/// Sorts in ascending order.
inline DspStatus vecSortInPlaceI32(int32_t* srcDst, int32_t len) {
    return detail::checked([=] { std::sort(srcDst, srcDst + len); }, len, srcDst);
}

} // namespace vek
