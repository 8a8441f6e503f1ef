#include "impl/dsp/conv.h"
#include "tests/support/signals.h"

#include <gtest/gtest.h>

namespace vek::test {
namespace {

using dsp::IConverter;

Bytes convert(IConverter& converter, const Bytes& input) {
    Bytes output(1 << 20);
    const auto [consumed, produced] = converter.convert(input.data(), input.size(), output.data(), output.size());
    EXPECT_EQ(consumed, input.size());
    output.resize(produced);
    return output;
}

TEST(Converter, ChangesWidthAndChannelsRoundingDown) {
    const Bytes bytes = {0x80, 0xFF, 0x00, 0x7F};
    const Bytes words = toBytes(Pcm{-1, 0, 32767, -32768, 255, 257});
    const struct {
        unsigned inBits, inChannels, outBits, outChannels;
        Bytes expected;
    } cases[] = {
        {8, 2, 8, 2, bytes},
        {8, 1, 8, 2, {0x80, 0x80, 0xFF, 0xFF, 0, 0, 0x7F, 0x7F}},
        {8, 2, 8, 1, {0xBF, 0x3F}},
        {8, 2, 16, 2, toBytes(Pcm{0, 32512, -32768, -256})},
        {8, 1, 16, 2, toBytes(Pcm{0, 0, 32512, 32512, -32768, -32768, -256, -256})},
        {8, 2, 16, 1, toBytes(Pcm{16256, -16512})},
        {16, 1, 8, 1, {127, 128, 255, 0, 128, 129}},
        {16, 1, 8, 2, {127, 127, 128, 128, 255, 255, 0, 0, 128, 128, 129, 129}},
        {16, 2, 8, 1, {127, 127, 128}}, // each sample is narrowed before the mean is taken
        {16, 2, 16, 1, toBytes(Pcm{-1, -1, 256})},
    };
    for (const auto& [inBits, inChannels, outBits, outChannels, expected] : cases) {
        const auto converter = IConverter::New();
        ASSERT_TRUE(converter->open({1000, inBits, inChannels}, {1000, outBits, outChannels}, 1, 3));
        EXPECT_EQ(convert(*converter, inBits == 8 ? bytes : words), expected)
            << inBits << 'x' << inChannels << " to " << outBits << 'x' << outChannels;
    }
}

TEST(Converter, WorksInWholeBlocksOfTheReducedRatio) {
    const struct {
        unsigned inRate, outRate, blockMs, inFrames, outFrames;
    } cases[] = {
        {8000, 16000, 5, 14, 20},            // 5:10, and four frames wait
        {11025, 8000, 5, 32, 16},            // 55:40 is cut to whole frames, then reduced to 11:8
        {11025, 8000, 0, 22, 16},            // at least a millisecond
        {100, 8000, 1, 3, 240},              // raised until it holds a frame
        {11025, 8000, 0xFFFFFFFF, 900, 640}, // at most a second: 441:320
        {44100, 8000, 40, 1764, 320},        // the output is full before the last input is taken
        {1'000'000, 1000, 1000, 10'000, 10},
    };
    for (const auto& [inRate, outRate, blockMs, inFrames, outFrames] : cases) {
        const auto converter = IConverter::New();
        ASSERT_TRUE(converter->open({inRate, 16, 1}, {outRate, 16, 1}, blockMs, 3));
        EXPECT_EQ(convert(*converter, Bytes(2 * inFrames)).size(), 2 * outFrames) << inRate << " by " << blockMs;
    }
}

TEST(Converter, IsLeftClosedByWhatItCannotConvert) {
    const Format good{8000, 16, 1};
    const auto converter = IConverter::New();
    for (const Format bad : {Format{8000, 24, 1}, {8000, 16, 3}, {8000, 16, 0}, {0, 16, 1}, {1'000'001, 16, 1}}) {
        ASSERT_TRUE(converter->open(good, good, 5, 3));
        EXPECT_FALSE(converter->open(bad, good, 5, 3));
        EXPECT_FALSE(converter->open(good, bad, 5, 3));
        EXPECT_FALSE(converter->opened());
    }
    EXPECT_FALSE(converter->open(good, {16000, 16, 1}, 5, 11)) << "no such quality";

    Bytes buffer(8);
    EXPECT_EQ(converter->convert(buffer.data(), 8, buffer.data(), 8), std::pair(0U, 0U));
}

} // namespace
} // namespace vek::test
