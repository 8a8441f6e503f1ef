/*
 * Calls the signal primitives with bad arguments and checks which status comes back and that no
 * operand changes. Many rows have more than one fault, which fixes the order of the checks:
 * vecZeroU8 with a null pointer and length 0 must report the pointer. The calls share one set of
 * operands and run while the table is being built; the loop afterwards just compares statuses. A
 * single comparison with untouched operands then covers every call.
 */
#include "dsp/conversion.h"
#include "dsp/convolution.h"
#include "dsp/fft/correlation.h"
#include "dsp/fft/fft.h"
#include "dsp/iir.h"
#include "dsp/vector_float.h"
#include "dsp/vector_integer.h"
#include "dsp/vector_math.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

/// Everything that a call could write to.
struct Operands {
    std::array<int16_t, 4> shorts{1, 2, 3, 4};
    std::array<int32_t, 4> ints{1, 2, 3, 4};
    // The zero at index 2 is the leading feedback coefficient when these floats serve as the taps
    // 5, 2 / 0, 4 of a first-order filter. Normalising by it gives DIVIDE_BY_ZERO below.
    std::array<float, 4> floats{5, 2, 0, 4};
    std::array<uint8_t, iirStateSize(1)> buffer{};
    DspIirState* filter = nullptr;

    // Includes the filter pointer, so an init that fails but still sets it is noticed too.
    bool operator==(const Operands&) const = default;
};

TEST(Primitives, ReportTheFirstBadArgumentAndWriteNothing) {
    Operands operands;
    int16_t* s = operands.shorts.data();
    int32_t* i = operands.ints.data();
    float* f = operands.floats.data();
    // The array itself is valid and just its second entry is null, so the function has to look at
    // the channel pointers one by one.
    const std::array<const float*, 2> secondMissing{f, nullptr};
    // A phase must be below the factor: with a factor of 3, phase 3 is the first bad one.
    const int32_t phase = 3;
    // Zeroed, so it doesn't carry the mark of an initialised filter.
    DspIirState notAFilter{};

// Keeps the call's text beside its result, since the bare status in a failure wouldn't tell which
// row it came from.
#define ROW(call, status)                                                                                              \
    { #call, call, DSP_STATUS_##status }
    const std::tuple<const char*, DspStatus, DspStatus> rows[]{
        ROW(vecZeroU8(nullptr, 0), NULL_POINTER),
        ROW(vecCopyI16(s, s + 2, 0), BAD_SIZE),
        ROW(vecSetI32(0, i, -1), BAD_SIZE),
        ROW(vecAddI16(s, nullptr, s, 4), NULL_POINTER),
        ROW(vecMulConstScaledI16(nullptr, 0, s, 4, 31), NULL_POINTER),
        ROW(vecShiftLeftI16(nullptr, 16, s, 4), NULL_POINTER),
        ROW(vecShiftLeftInPlaceI16(-1, s, 4), BAD_SHIFT),
        ROW(vecShiftLeftInPlaceI32(-1, i, 0), BAD_SIZE),
        ROW(vecShiftRightI16(nullptr, 0, s, 4), NULL_POINTER),
        ROW(vecShiftRightI32(i, -1, i, 4), BAD_SHIFT),
        ROW(vecDotProductScaledI16(s, s, 0, i, 0), BAD_SIZE),
        ROW(vecSumScaledI16(s, 4, nullptr, 0), NULL_POINTER),
        ROW(vecMaxWithIndexI32(i, 0, i, i + 1), BAD_SIZE),
        ROW(vecSortInPlaceI32(i, 0), BAD_SIZE),
        ROW(vecAddConstInPlaceF32(0, f, 0), BAD_SIZE),
        ROW(vecMulConstF32(nullptr, 0, f, 4), NULL_POINTER),
        ROW(vecDivF32(f, nullptr, f, 4), NULL_POINTER),
        ROW(vecMinMaxF32(f, 4, f + 3, nullptr), NULL_POINTER),
        ROW(vecSumF32(f, 0, f, 0), BAD_SIZE),
        ROW(vecDotProductF32(f, f, 0, f), BAD_SIZE),
        ROW(vecSqrtInPlaceF32(nullptr, 4), NULL_POINTER),
        ROW(vecExpInPlaceF32(f, 0), BAD_SIZE),
        ROW(vecLnInPlaceF32(f, -1), BAD_SIZE),
        ROW(vecCountZeroCrossingsF32(f, 0, f, 3), BAD_SIZE),
        ROW(vecCountZeroCrossingsF32(f, 4, f, 3), OUT_OF_RANGE),
        ROW(vecInterleaveF32ToI16(nullptr, 0, 2, s), BAD_SIZE),
        ROW(vecInterleaveF32ToI16(secondMissing.data(), 2, 2, s), NULL_POINTER),
        ROW(fltIirStateSizeF32(0, i), BAD_FILTER_ORDER),
        ROW(fltIirInitF32(&operands.filter, f, 0, nullptr, nullptr), NULL_POINTER),
        ROW(fltIirInitF32(&operands.filter, f, 1, nullptr, operands.buffer.data()), DIVIDE_BY_ZERO),
        ROW(fltIirInPlaceF32(f, 4, &notAFilter), WRONG_KIND),
        ROW(fltConvolveF32(f, 40, f, 40, nullptr, 40, 0), NULL_POINTER),
        ROW(fltConvolveF32(f, 0, f, 2, f + 2, 2, 0), BAD_SIZE),
        ROW(fltUpsampleF32(f, 1, f + 1, i, 0, &phase), BAD_FACTOR),
        ROW(fltUpsampleF32(f, 1, f + 1, i, 3, &phase), BAD_PHASE),
        ROW(fltCrossCorrelateF32(f, 2, f, 0, f + 2, 2, 0), BAD_SIZE),
        ROW(fltAutoCorrelateF32(nullptr, 0, f, 2), NULL_POINTER),
        ROW(xfmMulConjCompactF32(f, f, 0), BAD_SIZE),
    };
#undef ROW
    for (const auto& [call, actual, expected] : rows)
        EXPECT_EQ(actual, expected) << call;
    // A stray write can't be traced to its row from here, as the calls have all run by now.
    EXPECT_TRUE(operands == Operands{});
}

} // namespace
} // namespace vek
