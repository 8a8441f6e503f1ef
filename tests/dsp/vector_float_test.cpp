/*
 * Pins down the float vector functions: operand order, special values, accuracy and summation
 * order. The first two tests feed tables to expectCases, which repeats each short input 37 times,
 * runs it with both instruction sets and compares bit patterns, so signed zeros and NaN payloads
 * count. The later tests call the functions directly where a table row cannot express the check.
 */
#include "dsp/vector_float.h"
#include "dsp/vector_math.h"
#include "tests/dsp/vector_cases.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using testing::ElementsAre;

constexpr float kNan = std::bit_cast<float>(0x7FC00000U);
// The payload 0x123 shows whether a function passes an input NaN on or puts a plain one in its
// place.
constexpr float kMarkedNan = std::bit_cast<float>(0x7FC00123U);

// The two forms of an operation order their operands differently. With x = 8 and operand 2,
// vecSubF32 gives second minus first, -6, while the in-place form gives x minus operand, 6.
// Division follows the same pattern: 0.25 against 4.
TEST(FloatVectors, TakeTheirOperandsInTheDocumentedOrder) {
    expectCases<float>({
        {IN_PLACE(vecAddInPlaceF32(all(2.F), x, n)), {8}, {10}},
        {IN_PLACE(vecSubF32(x, all(2.F), x, n)), {8}, {-6}},
        {IN_PLACE(vecSubInPlaceF32(all(2.F), x, n)), {8}, {6}},
        {IN_PLACE(vecSubFromConstInPlaceF32(2, x, n)), {8}, {-6}},
        {IN_PLACE(vecMulInPlaceF32(all(2.F), x, n)), {8}, {16}},
        {IN_PLACE(vecDivF32(x, all(2.F), x, n)), {8}, {0.25}},
        {IN_PLACE(vecDivInPlaceF32(all(2.F), x, n)), {8}, {4}},
        {IN_PLACE(vecSquareF32(x, x, n)), {-3}, {9}},
        {IN_PLACE(vecReverseInPlaceF32(x, n)), {1, 2, 3}, {3, 2, 1}},
    });
}

// Several rows differ from plain arithmetic. Adding 0 must keep -0, multiplying by -0 gives +0
// even for infinity and NaN, and division by -0 takes its sign from the dividend alone. In the
// element-wise minimum and maximum, a NaN in x stays, but a NaN operand yields to x.
TEST(FloatVectors, GiveDefinedResultsForSpecialValues) {
    // In the logarithm rows the first offending element decides the status: {0, -1} reports zero,
    // while {-0, 0} reports negative because -0 counts as negative. Square root keeps a NaN's
    // payload; the logarithm and exponential drop it.
    expectCases<float>({
        {IN_PLACE(vecAddConstInPlaceF32(0, x, n)), {-0.F, 1}, {-0.F, 1}},
        {IN_PLACE(vecMulConstInPlaceF32(-0.F, x, n)), {kInfinity, kNan, 1}, {0, 0, 0}},
        {IN_PLACE(vecAbsInPlaceF32(x, n)), {-0.F, -2, kInvalidResult}, {0, 2, kNan}},
        {IN_PLACE(vecDivInPlaceF32(all(-0.F), x, n)),
         {3, -3, 0, kNan},
         {kInfinity, -kInfinity, kInvalidResult, kInvalidResult},
         DSP_STATUS_WARN_DIVIDE_BY_ZERO},
        {IN_PLACE(vecClipAboveInPlaceF32(x, n, 1)), {2, 0, kNan}, {1, 0, kNan}},
        {IN_PLACE(vecClipBelowInPlaceF32(x, n, 0)), {-0.5, 2, kNan}, {0, 2, kNan}},
        {IN_PLACE(vecElementMinInPlaceF32(all(1.F), x, n)), {2, 0, kNan}, {1, 0, kNan}},
        {IN_PLACE(vecElementMaxInPlaceF32(all(1.F), x, n)), {2, 0, kNan}, {2, 1, kNan}},
        {IN_PLACE(vecElementMaxInPlaceF32(all(kNan), x, n)), {2}, {2}},
        {IN_PLACE(vecSqrtInPlaceF32(x, n)),
         {4, -1, -0.F, kMarkedNan, kInfinity},
         {2, kInvalidResult, -0.F, kMarkedNan, kInfinity},
         DSP_STATUS_WARN_SQRT_NEGATIVE},
        {IN_PLACE(vecLnInPlaceF32(x, n)), {1, kMarkedNan, kInfinity}, {0, kNan, kInfinity}},
        {IN_PLACE(vecLnInPlaceF32(x, n)), {0, -1}, {-kInfinity, kInvalidResult}, DSP_STATUS_WARN_LOG_ZERO},
        {IN_PLACE(vecLnInPlaceF32(x, n)), {-0.F, 0}, {kInvalidResult, -kInfinity}, DSP_STATUS_WARN_LOG_NEGATIVE},
        {IN_PLACE(vecExpInPlaceF32(x, n)),
         {0, 1e-40F, 88.8F, -87.4F, -kInfinity, kMarkedNan, -kMarkedNan},
         {1, 1, kInfinity, 0, 0, kNan, kInvalidResult}},
    });
}

TEST(FloatVectors, ExponentialIsWithinOnePlaceOverItsWholeRange) {
    Floats input = floatNoise(5000);
    vecMulConstInPlaceF32(87.3F, input.data(), 5000);
    // These two values lie next to the limits where the result would overflow or fall below the
    // smallest normal float.
    input.insert(input.end(), {88.72283F, -87.33654F});
    const Floats output = onBothInstructionSets([&] {
        Floats data = input;
        vecExpInPlaceF32(data.data(), static_cast<int32_t>(data.size()));
        return data;
    });
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(output[i] / std::exp(double{input[i]}), 1, 0x1p-23) << input[i];
}

TEST(FloatVectors, MagnitudeDoesNotOverflowOnTheWay) {
    // The square of 0x3p100 is 9 · 2^200, far beyond the float range, though the magnitude 0x5p100
    // fits.
    const Floats pairs{3, -4, 0x3p100F, 0x4p100F};
    Floats magnitudes(2);
    vecComplexMagnitudeF32(pairs.data(), magnitudes.data(), 2);
    EXPECT_THAT(magnitudes, ElementsAre(5, 0x5p100F));
}

TEST(FloatVectors, ExtremesAreNanOnlyWhenTheFirstElementIs) {
    const auto rangeOf = [](const Floats& values) {
        Floats range(2);
        vecMinMaxF32(values.data(), static_cast<int32_t>(values.size()), &range[0], &range[1]);
        // Comparing bits is needed because NaN never equals NaN.
        return bitsOf(range);
    };
    EXPECT_EQ(rangeOf({1, kNan, 0, 2, 3, -4, kNan, 2, 9, kNan}), bitsOf({-4, 9}));
    EXPECT_EQ(rangeOf({kNan, 1, 2, 3, 4}), bitsOf({kNan, kNan}));
}

TEST(FloatVectors, SumInDoublePrecisionAndInAFixedOrder) {
    // A small term survives only where the two large ones have already cancelled.
    const Floats terms{0x1p60F, -0x1p60F, 1, 2, 4, 8};
    const std::vector<double> wideTerms(terms.begin(), terms.end());
    // Next to 2^60 a double cannot hold an added 1. From left to right the first 1 is lost, the
    // large terms cancel, and 2^30 + 1 remains, which a float could not hold.
    const Floats product{0x1p60F, 1, -0x1p60F, 0x1p30F, 1};
    float sum = 0;
    double wideSum = -1;
    vecSumF32(terms.data(), 6, &sum, 0);
    vecSumF64(wideTerms.data(), 6, &wideSum);
    // A plain left-to-right sum would give 15. The 12 keeps 4 and 8 but loses 1 and 2, so
    // regrouping the additions changes this result.
    EXPECT_EQ(sum, 12);
    // Two interleaved sums give this 0: 2^60, 1, 4 and -2^60, 2, 8 each stay at their large term.
    EXPECT_EQ(wideSum, 0);
    vecDotProductF32ToF64(product.data(), all(1.F), 5, &wideSum);
    EXPECT_EQ(wideSum, 0x1p30 + 1);

    const Floats a = floatNoise(43, 1);
    const Floats b = floatNoise(43, 2);
    vecDotProductF32ToF64(a.data(), b.data(), 43, &wideSum);
    EXPECT_NEAR(onBothInstructionSets([&] { return sumOfProducts(a.data(), b.data(), 43); }), wideSum, 1e-14);
}

TEST(FloatVectors, CountZeroCrossingsInThreeWays) {
    const auto countsOf = [](const Floats& values, int32_t len) {
        Floats counts(3, -1);
        for (int32_t mode = 0; mode < 3; ++mode)
            EXPECT_EQ(vecCountZeroCrossingsF32(values.data(), len, &counts[mode], mode), DSP_STATUS_OK);
        return counts;
    };
    // The counts fit three rules: mode 0 needs strictly opposite signs, mode 1 a changed sign bit,
    // and mode 2 adds half the difference of the signs. For 1, -1, 0, 1 mode 2 adds 1 + 0.5 + 0.5.
    EXPECT_THAT(countsOf({1, -1, 0, 1}, 4), ElementsAre(1, 2, 2));
    // Mode 1 counts the step from 0 to -0, mode 2 does not. The product of the last two values
    // would underflow to zero in a float, yet mode 0 must count them.
    EXPECT_THAT(countsOf({0, -0.F, -1e-30F, 1e-30F}, 4), ElementsAre(1, 2, 1.5));
    EXPECT_THAT(countsOf({1, -1}, -2), ElementsAre(0, 0, 0));
}

} // namespace
} // namespace vek::test
