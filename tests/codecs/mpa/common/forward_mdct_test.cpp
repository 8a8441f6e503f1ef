/*
 * Compares the fast forward MDCT with a direct evaluation of its cosine sum, and pins down its
 * buffer sizes and error statuses. A transform takes three steps in order: ask for the sizes,
 * build the tables in the caller's memory, then run with those tables and an optional work buffer.
 */
#include "codecs/mpa/common/forward_mdct.h"
#include "tests/support/signals.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace vek::test {
namespace {

using Sizes = std::array<int32_t, 3>;

DspStatus querySizes(int32_t length, Sizes& sizes) {
    return mpaMdctSizes(length, &sizes[0], &sizes[1], &sizes[2]);
}

double coefficientByDefinition(const std::vector<float>& x, int k) {
    const auto length = static_cast<int>(x.size());
    double sum = 0;
    for (int n = 0; n < length; ++n)
        sum += x[n] * std::cos(std::numbers::pi / (2 * length) * (2 * n + 1 + 0.5 * length) * (2 * k + 1));
    return 2 * sum;
}

} // namespace

TEST(MpaMdct, FollowsTheDefinitionInBuffersOfTheReportedSizes) {
    for (const int length : {12, 36, 32, 256, 32768}) {
        SCOPED_TRACE(length);
        Sizes sizes;
        ASSERT_EQ(querySizes(length, sizes), DSP_STATUS_OK);
        // The extra byte in front puts the buffers at odd offsets, so the calls cannot count on
        // aligned memory. With a reported size of 0, init.data() + 1 is still a valid end pointer,
        // while init[1] would be out of range.
        Bytes record(1 + sizes[0]), init(1 + sizes[1]), work(1 + sizes[2]);
        DspMdctTables* tables = nullptr;
        ASSERT_EQ(mpaMdctTablesInit(&tables, length, &record[1], init.data() + 1), DSP_STATUS_OK);

        const Pcm samples = noise(length, 1000);
        const std::vector<float> src(samples.begin(), samples.end());
        std::vector<float> dst(length / 2), withOwnWork(length / 2);
        ASSERT_EQ(mpaMdct(src.data(), dst.data(), tables, &work[1]), DSP_STATUS_OK);
        ASSERT_EQ(mpaMdct(src.data(), withOwnWork.data(), tables, nullptr), DSP_STATUS_OK);
        EXPECT_EQ(dst, withOwnWork);
        // Lengths below 400 have every coefficient checked. At 32768 the step is 1 + 81 * 9 = 730,
        // because the direct sum runs over the whole input for each coefficient.
        for (int k = 0; k < length / 2; k += 1 + length / 400 * 9)
            ASSERT_NEAR(dst[k], coefficientByDefinition(src, k), 1e-3 * std::sqrt(length)) << k;
    }
}

TEST(MpaMdct, ReportsSizesOnlyForTheLengthsItHas) {
    Sizes sizes;
    for (const auto& [length, expected] :
         {std::pair{12, Sizes{116, 0, 112}}, {36, {164, 0, 208}}, {32, {304, 0, 224}}}) {
        ASSERT_EQ(querySizes(length, sizes), DSP_STATUS_OK);
        EXPECT_EQ(sizes, expected);
    }
    for (const int length : {INT32_MIN, 0, 16, 24, 48})
        EXPECT_EQ(querySizes(length, sizes), DSP_STATUS_BAD_SIZE) << length;
    EXPECT_EQ(querySizes(1 << 30, sizes), DSP_STATUS_BAD_FFT_ORDER);
}

TEST(MpaMdct, RefusesMissingBuffersAndTheOtherDirection) {
    Bytes record(304);
    DspMdctTables* tables = nullptr;
    // Null is refused here although length 32 reports 0 bytes for this buffer. The inverse setup
    // below accepts null for 36.
    EXPECT_EQ(mpaMdctTablesInit(&tables, 32, record.data(), nullptr), DSP_STATUS_NULL_POINTER);
    ASSERT_EQ(mpaImdctTablesInit(&tables, 36, record.data(), nullptr), DSP_STATUS_OK);
    EXPECT_EQ(tables->workSize, 176);
    // The direction is checked before the sample pointers: both are null, yet the status is about
    // the tables.
    EXPECT_EQ(mpaMdct(nullptr, nullptr, tables, nullptr), DSP_STATUS_WRONG_KIND);
    EXPECT_EQ(mpaMdct(nullptr, nullptr, nullptr, nullptr), DSP_STATUS_NULL_POINTER);
}

} // namespace vek::test
