/*
 * Checks how floats and integers are converted: rounding, saturation, NaN and extreme scale
 * factors. The functions differ on purpose in the expected values, so a rule from one can't be
 * carried over to another.
 */
#include "dsp/conversion.h"
#include "tests/dsp/float_signals.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using testing::ElementsAre;

TEST(Conversion, TruncatesTowardsZeroWithOneValueForWhatDoesNotFit) {
    // 2147483647.9 still fits once its fraction is cut off, whereas 3e9 doesn't, and shares
    // INT32_MIN with NaN and large negative values.
    const std::pair<double, int32_t> cases[]{{2.9, 2},         {-2.9, -2},        {2147483647.9, INT32_MAX},
                                             {3e9, INT32_MIN}, {-3e9, INT32_MIN}, {NAN, INT32_MIN}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(vecTruncateToI32(value), expected) << value;
}

TEST(Conversion, InterleavesAnyNumberOfChannelsRoundingToEven) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 0.49999997 catches rounding
    // by adding 0.5 and truncating: in float that sum is 1.
    const Floats values{2.5, 3.5, -2.5, 2.5000002F, 0.49999997F, 32767.4F, 1e6, -1e9, NAN, INFINITY, -32768.6F};
    const Pcm rounded{2, 4, -2, 3, 0, 32767, 32767, -32768, 0, 32767, -32768};
    constexpr int32_t kLength = 50;
    // The 11 values share no factor with 1, 2 or 5 channels, so in 50 samples every value reaches
    // every channel.
    for (const int32_t channelCount : {1, 2, 5}) {
        std::vector<Floats> channels(channelCount);
        Pcm expected;
        for (int32_t i = 0; i < kLength * channelCount; ++i) {
            channels[i % channelCount].push_back(values[i % values.size()]);
            expected.push_back(rounded[i % values.size()]);
        }
        std::vector<const float*> pointers(channelCount);
        std::transform(channels.begin(), channels.end(), pointers.begin(), [](const Floats& c) { return c.data(); });
        const Pcm pcm = onBothInstructionSets([&] {
            Pcm out(expected.size());
            vecInterleaveF32ToI16(pointers.data(), channelCount, kLength, out.data());
            return out;
        });
        EXPECT_EQ(pcm, expected) << channelCount << " channels";
    }
}

TEST(Conversion, ScalesFloatsToTheNearestSample) {
    // Doubled, 1.25 is 2.5 and goes to 3: ties move away from zero here. NaN gives -32768, where
    // interleaving gives 0.
    const Floats values{1.2F, -1.2F, 1.25, -1.25, 20000, -20000, 3e9, NAN};
    Pcm samples(values.size());
    vecMulConstConvertF32ToI16(values.data(), 2, samples.data(), 8);
    EXPECT_THAT(samples, ElementsAre(2, -2, 3, -3, 32767, -32768, 32767, -32768));
}

TEST(Conversion, LimitsTheScaleFactorOfIntegersMadeFloats) {
    const int32_t three = 3;
    // The result is 3 * 2^-scaleFactor, with the factor held between -96 and 126: 1 gives 1.5, and
    // 200 acts like 126.
    for (const auto& [scaleFactor, expected] : {std::pair{1, 1.5F}, {0, 3.F}, {200, 0x3p-126F}, {-200, 0x3p96F}}) {
        float value = 0;
        vecConvertScaledI32ToF32(&three, &value, 1, scaleFactor);
        EXPECT_EQ(value, expected) << scaleFactor;
    }
}

} // namespace
} // namespace vek::test
