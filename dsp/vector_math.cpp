/*
 * Takes square roots, exponentials and logarithms of a float vector in place, computes the
 * magnitudes of complex pairs, and counts zero crossings. The three in-place functions hand a
 * per-element function to `detail::map`; the square root and the logarithm also note a warning in
 * a captured local as the elements pass. The crossing counter checks its arguments, then picks a
 * step function for one shared loop over neighbouring pairs.
 */
#include "dsp/vector_math.h"

#include "dsp/vector_float.h"

#include <cstddef>
#include <numbers>

namespace vek {
namespace {

constexpr uint32_t kQuietNanBits = 0x7FC00000;
constexpr uint32_t kSignBit = 0x80000000;
constexpr int kFractionBits = 23;

// The mask covers the exponent and the top fraction bit, so sign and payload do not matter.
// Infinity, 0x7F800000, lacks that fraction bit and gives false.
bool isQuietNan(float x) {
    return (std::bit_cast<uint32_t>(x) & kQuietNanBits) == kQuietNanBits;
}

/// exp(x) = 2^n exp(r) with |r| <= ln(2) / 2, and exp(r) by its [3/3] Padé approximant. For normal results only.
float exponentialInRange(float x) {
    // Doubles of this size are whole numbers, so the addition rounds and leaves n in the low bits.
    constexpr double kRounder = 0x1.8p52;
    // For x = 1 the product 1.44 rounds to n = 1, which leaves r = 0.307. A negative n stands in
    // the low 32 bits as two's complement.
    const double shifted = x * std::numbers::log2e + kRounder;
    const double r = x - (shifted - kRounder) * std::numbers::ln2;
    const double even = 12 * (r * r + 10);
    const double odd = r * (r * r + 60);
    const auto mantissa = static_cast<float>((even + odd) / (even - odd));
    const auto n = static_cast<uint32_t>(std::bit_cast<uint64_t>(shifted));
    // Adding n to the exponent field multiplies by 2^n; for a negative n the unsigned sum wraps
    // around and subtracts.
    return std::bit_cast<float>(std::bit_cast<uint32_t>(mantissa) + (n << kFractionBits));
}

float exponential(float x) {
    constexpr float kUnderflow = -87.3365478515625F;
    constexpr float kOverflow = 88.72283935546875F;
    const uint32_t sign = std::bit_cast<uint32_t>(x) & kSignBit;
    const float inRange = exponentialInRange(x);
    const float beyond = sign ? 0.0F : kInfinity;
    // A NaN fails both comparisons below and so ends up here, where a quiet one keeps its sign but
    // loses its payload.
    const float special = isQuietNan(x) ? std::bit_cast<float>(sign | kQuietNanBits) : beyond;
    return x > kUnderflow && x < kOverflow ? inRange : special;
}

float logarithm(float x) {
    // The sign bit also catches -0 and a negative NaN, which x < 0 would miss.
    if (std::signbit(x))
        return kInvalidResult;
    return isQuietNan(x) ? std::bit_cast<float>(kQuietNanBits) : static_cast<float>(std::log(double{x}));
}

int signOf(float x) {
    return (x > 0) - (x < 0);
}

template <class Step>
float sumOverNeighbours(const float* src, int32_t len, const Step& step) {
    // A step adds 2 at most, over fewer than 2^31 pairs, so the sum cannot wrap. With a `len` of 1
    // or less it stays 0.
    uint32_t sum = 0;
    for (int32_t i = 1; i < len; ++i)
        sum += step(src[i - 1], src[i]);
    return static_cast<float>(sum);
}

float countCrossings(const float* src, int32_t len, int32_t mode) {
    // In double, 1e-30 times -1e-30 stays below zero; as a float it would become -0 and be missed.
    if (mode == DSP_ZERO_CROSSING_NEGATIVE_PRODUCT)
        return sumOverNeighbours(src, len, [](float a, float b) { return double{a} * b < 0; });
    if (mode == DSP_ZERO_CROSSING_SIGN_BIT)
        return sumOverNeighbours(src, len, [](float a, float b) { return std::signbit(a) != std::signbit(b); });
    // The values 1, 0, -1 make two steps of 1, halved to one crossing; 1, 0, 1 does the same.
    return sumOverNeighbours(src, len, [](float a, float b) { return std::abs(signOf(a) - signOf(b)); }) / 2;
}

} // namespace

DspStatus vecSqrtInPlaceF32(float* srcDst, int32_t len) {
    return withWidestVectors([=] {
        int32_t negatives = 0;
        const auto root = [&negatives](float x) {
            negatives += x < 0;
            return x > 0 ? std::sqrt(x) : x < 0 ? kInvalidResult : x;
        };
        const DspStatus status = detail::map(root, len, srcDst, srcDst);
        return negatives > 0 ? DSP_STATUS_WARN_SQRT_NEGATIVE : status;
    });
}

DspStatus vecExpInPlaceF32(float* srcDst, int32_t len) {
    if (len < 4)
        return detail::map([](double x) { return std::exp(x); }, len, srcDst, srcDst);
    return withWidestVectors([=] { return detail::map([](float x) { return exponential(x); }, len, srcDst, srcDst); });
}

DspStatus vecLnInPlaceF32(float* srcDst, int32_t len) {
    DspStatus warning = DSP_STATUS_OK;
    const auto noteAndTake = [&warning](float x) {
        // Once set, the warning is kept, so {0, -1} reports the zero. A -0 counts as negative.
        if (warning == DSP_STATUS_OK && (std::signbit(x) || x == 0))
            warning = std::signbit(x) ? DSP_STATUS_WARN_LOG_NEGATIVE : DSP_STATUS_WARN_LOG_ZERO;
        return logarithm(x);
    };
    const DspStatus status = detail::map(noteAndTake, len, srcDst, srcDst);
    // Unlike in the square root, a status from `map` outranks the warning.
    return status == DSP_STATUS_OK ? warning : status;
}

DspStatus vecComplexMagnitudeF32(const float* src, float* dst, int32_t len) {
    if (const DspStatus status = checkVectors(len, src, dst))
        return status;
    withWidestVectors([=] {
        for (ptrdiff_t i = 0; i < len; ++i) {
            // Squared as floats, 3e20 and 4e20 would overflow to infinity; in double the magnitude
            // comes out as 5e20.
            const double re = src[2 * i];
            const double im = src[2 * i + 1];
            dst[i] = static_cast<float>(std::sqrt(re * re + im * im));
        }
    });
    return DSP_STATUS_OK;
}

DspStatus vecCountZeroCrossingsF32(const float* src, int32_t len, float* count, int32_t mode) {
    if (anyNull(src, count))
        return DSP_STATUS_NULL_POINTER;
    if (len == 0)
        return DSP_STATUS_BAD_SIZE;
    if (mode < DSP_ZERO_CROSSING_NEGATIVE_PRODUCT || mode > DSP_ZERO_CROSSING_HALF_STEPS)
        return DSP_STATUS_OUT_OF_RANGE;
    *count = countCrossings(src, len, mode);
    return DSP_STATUS_OK;
}

} // namespace vek
