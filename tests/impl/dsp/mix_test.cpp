/*
 * Checks that a mix overwrites its second operand with the sum less a share of the product, so
 * that loud inputs bend instead of clipping.
 */
#include <vek/dsp.h>

#include <gtest/gtest.h>

#include <array>

namespace vek::test {
namespace {

TEST(Mix, BendsTheSumTowardsFullScale) {
    const std::array<short, 7> words = {-32768, 32767, 16384, -16384, 1000, 0, -32768};
    // 16384 with 16384 sums to 32768, less 8192 for the product: 24576. For 1000 with -1000 the
    // product is negative, so 30 is added to 0.
    std::array<short, 7> mixedWords = {-32768, 32767, 16384, -16384, -1000, -5, 32767};
    dsp::bit16MixTo(words.data(), words.size(), mixedWords.data());
    EXPECT_EQ(mixedWords, (std::array<short, 7>{-32768, 32767, 24576, -24576, 30, -5, 32767}));

    const std::array<unsigned char, 4> bytes = {255, 128, 0, 9};
    std::array<unsigned char, 4> mixedBytes = {255, 128, 77, 9};
    // A count of 3 must leave the fourth byte as it is.
    dsp::bit8MixTo(bytes.data(), 3, mixedBytes.data());
    EXPECT_EQ(mixedBytes, (std::array<unsigned char, 4>{255, 192, 77, 9}));
}

} // namespace
} // namespace vek::test
