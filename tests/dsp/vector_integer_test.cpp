/*
 * Fixes the integer vector functions at the edges of their types: rounding, saturation, oversized
 * shifts, exact sums, ties and overlapping memory. Element-wise functions go through the
 * expectCases tables, with both instruction sets and repeated inputs; reductions, searches,
 * sorting and moves are called directly.
 */
#include "dsp/vector_integer.h"
#include "tests/dsp/vector_cases.h"

#include <gmock/gmock.h>

#include <numeric>

namespace vek::test {
namespace {

using testing::ElementsAre;

// A scale factor s divides the exact result by 2^s, ties going to the even neighbour, and
// saturation comes last. With s = 1, 4 + 1 gives 2.5 and so 2, while 6 + 1 gives 3.5 and so 4. A
// negative factor multiplies: 4096 + 4096 at -2 is 32768, clamped to 32767. The INT32_MIN row
// rules out simply negating the factor.
TEST(IntegerVectors, RoundToEvenAndSaturate) {
    expectCases<int16_t>({
        {IN_PLACE(vecAbsI16(x, x, n)), {-32768, -5, 5}, {32767, 5, 5}},
        {IN_PLACE(vecAddI16(x, x, x, n)), {20000, -20000, 3}, {32767, -32768, 6}},
        {IN_PLACE(vecAddInPlaceI16(all<int16_t>(10000), x, n)), {30000, -1}, {32767, 9999}},
        {IN_PLACE(vecAddScaledI16(x, all<int16_t>(1), x, n, 1)), {2, 4, 6, -4, -6, 32767}, {2, 2, 4, -2, -2, 16384}},
        {IN_PLACE(vecAddScaledI16(x, x, x, n, -2)), {4095, 4096, -4097}, {32760, 32767, -32768}},
        {IN_PLACE(vecAddScaledI16(x, x, x, n, 17)), {32767, -32768}, {0, 0}},
        {IN_PLACE(vecMulConstInPlaceI16(-2, x, n)), {-32768, 20000, 7}, {32767, -32768, -14}},
        {IN_PLACE(vecMulConstScaledI16(x, 5, x, n, 1)), {1, -1, 3, 32767}, {2, -2, 8, 32767}},
        {IN_PLACE(vecMulConstScaledI16(x, -32768, x, n, 30)), {-32768, 16384, 16385}, {1, 0, -1}},
        {IN_PLACE(vecMulConstScaledI16(x, -32768, x, n, 31)), {-32768, 32767}, {0, 0}},
        {IN_PLACE(vecMulConstInPlaceScaledI16(1, x, n, INT32_MIN)), {1, 0, -1}, {32767, 0, -32768}},
    });
}

// Shifts drop high bits instead of saturating, so 1 << 15 is -32768. Counts at or above the width
// are undefined for the C++ operators, yet here a left shift must give 0 and a right shift 0 or -1
// by sign.
TEST(IntegerVectors, ShiftWithoutSaturationByAnyCount) {
    expectCases<int16_t>({
        {IN_PLACE(vecShiftLeftI16(x, 15, x, n)), {1, 2, -1}, {-32768, 0, -32768}},
        {IN_PLACE(vecShiftLeftInPlaceI16(16, x, n)), {1, -1}, {0, 0}},
        {IN_PLACE(vecShiftRightI16(x, 1, x, n)), {3, -3}, {1, -2}},
        {IN_PLACE(vecShiftRightInPlaceI16(40, x, n)), {32767, -1}, {0, -1}},
    });
    expectCases<int32_t>({
        {IN_PLACE(vecShiftLeftInPlaceI32(31, x, n)), {1, 2}, {INT32_MIN, 0}},
        {IN_PLACE(vecShiftLeftInPlaceI32(32, x, n)), {1, -1}, {0, 0}},
        {IN_PLACE(vecShiftRightI32(x, 40, x, n)), {INT32_MAX, -5}, {0, -1}},
        {IN_PLACE(vecXorConstInPlaceI32(6, x, n)), {3, -1}, {5, -7}},
    });
}

TEST(IntegerVectors, SumExactlyBeforeScaling) {
    const auto sum = [](const Pcm& values, int32_t scaleFactor) {
        int32_t result = 0;
        vecSumScaledI16(values.data(), static_cast<int32_t>(values.size()), &result, scaleFactor);
        return result;
    };
    // The sum is 2293690000, above INT32_MAX, so it must be held in more than 32 bits; a quarter
    // of it is exactly 573422500.
    const Pcm loud(70000, 32767);
    EXPECT_EQ(sum(loud, 0), INT32_MAX);
    EXPECT_EQ(sum(loud, 2), 573422500);
    EXPECT_EQ(sum(loud, 64), 0);
    EXPECT_EQ(sum({-2, -3}, 1), -2);
    EXPECT_EQ(sum({-1}, -40), INT32_MIN);
    // The sum is already 0 before scaling, so no left shift, however large, may saturate it.
    EXPECT_EQ(sum({1, -1}, -40), 0);

    const auto energy = [](const Pcm& values, int32_t scaleFactor) {
        int32_t result = 0;
        vecDotProductScaledI16(values.data(), values.data(), static_cast<int32_t>(values.size()), &result, scaleFactor);
        return result;
    };
    EXPECT_EQ(energy(Pcm(2, -32768), 0), INT32_MAX);
    // The exact sum is 1000 · 2^30, and 500 is that divided by 2^31, so a factor of 40 acts as 31
    // here; the plain sum above goes down to 0 at 64.
    EXPECT_EQ(energy(Pcm(1000, -32768), 40), 500);
    EXPECT_EQ(energy({3}, -2), 36);
}

TEST(IntegerVectors, MultiplyAndAddExactlyAtFullScale) {
    // Adding two products of -32768 by itself gives 2^31, one more than a signed 32-bit lane
    // holds. The odd length 777 also leaves a remainder after the vector loop.
    const Pcm lowest(777, -32768);
    const Pcm highest(777, 32767);
    for (const Pcm& a : {lowest, highest, noise(777)})
        for (const Pcm& b : {lowest, highest, noise(777, 32767, 2)})
            EXPECT_EQ(onBothInstructionSets([&] { return sumOfProducts(a.data(), b.data(), 777); }),
                      std::inner_product(a.begin(), a.end(), b.begin(), int64_t{0}));
}

TEST(IntegerVectors, FindExtremesAndSort) {
    // With no positive sample, a maximum search that started from 0 would be caught.
    const Pcm samples{-7, -3, -32768, -9};
    std::array<int16_t, 2> range{};
    vecMinI16(samples.data(), 4, &range[0]);
    vecMaxI16(samples.data(), 4, &range[1]);
    EXPECT_THAT(range, ElementsAre(-32768, -3));

    // The two 7s check that a tie gives the first index, 1, and INT32_MIN that its absolute value
    // saturates to INT32_MAX. The index pointer may be null.
    std::array values{3, 7, 7, INT32_MIN};
    std::array<int32_t, 3> found{};
    EXPECT_EQ(vecMaxWithIndexI32(values.data(), 4, &found[0], nullptr), DSP_STATUS_OK);
    vecMaxWithIndexI32(values.data(), 4, &found[0], &found[1]);
    vecLargestAbsI32(values.data(), 4, &found[2]);
    EXPECT_THAT(found, ElementsAre(7, 1, INT32_MAX));
    vecSortInPlaceI32(values.data(), 4);
    EXPECT_THAT(values, ElementsAre(INT32_MIN, 3, 7, 7));
}

TEST(IntegerVectors, MoveAcrossAnOverlap) {
    Pcm samples{1, 2, 3, 4};
    // Source and destination share two elements; a naive forward copy would spread the 1 over all
    // four.
    vecMoveI16(&samples[0], &samples[1], 3);
    EXPECT_THAT(samples, ElementsAre(1, 1, 2, 3));
}

} // namespace
} // namespace vek::test
