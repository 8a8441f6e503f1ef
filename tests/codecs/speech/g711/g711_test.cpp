/*
 * Checks the G.711 A-law and mu-law conversions, first at single samples and then over the whole
 * 16-bit range. The sweep sends each law through the array functions and holds the result against
 * the one-sample functions, the rising order of the input and the step size of the segment.
 */
#include "codecs/speech/g711/g711.h"
#include "tests/support/signals.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vek::test {
namespace {

TEST(G711, GivesTheKnownCodes) {
    using Case = std::pair<int32_t, int>;
    // INT32_MIN shows that input beyond 16 bits is clipped to the outermost code and not cut to
    // its low bits.
    for (const auto& [sample, code] :
         {Case{0, 0xD5}, {-1, 0x55}, {8, 0xD5}, {16, 0xD4}, {32767, 0xAA}, {-32768, 0x2A}, {INT32_MIN, 0x2A}})
        EXPECT_EQ(g711CompressAlaw(sample), code) << sample;
    for (const auto& [sample, code] :
         {Case{0, 0xFF}, {-1, 0x7E}, {100, 0xF2}, {-100, 0x72}, {32767, 0x80}, {-32768, 0x00}, {INT32_MAX, 0x80}})
        EXPECT_EQ(g711CompressMulaw(sample), code) << sample;

    EXPECT_EQ(g711ExpandAlaw(0xD5), 8);
    EXPECT_EQ(g711ExpandAlaw(0x55), -8);
    EXPECT_EQ(g711ExpandMulaw(0xFF), 0);
    EXPECT_EQ(g711ExpandMulaw(0x00), -32124);
}

TEST(G711, IsMonotonicAndWithinAStepForEverySample) {
    Pcm input(0x10000);
    std::iota(input.begin(), input.end(), INT16_MIN);
    for (const G711Law law : {G711Law::Mu, G711Law::A}) {
        Bytes codes(input.size());
        Pcm output(input.size());
        g711Compress(law, input.data(), input.size(), codes.data());
        g711Expand(law, codes.data(), codes.size(), output.data());

        EXPECT_TRUE(std::is_sorted(output.begin(), output.end()));
        for (size_t i = 0; i < input.size(); ++i) {
            const bool alaw = law == G711Law::A;
            // Undoing the inversion of the law leaves the segment in bits 4 to 6. A-law segments 0
            // and 1 share a step of 16, while mu-law starts at 8: A-law 0xD5 becomes 0x80, segment
            // 0, step 16.
            const int segment = (codes[i] ^ (alaw ? 0x55 : 0xFF)) >> 4 & 7;
            const int step = 8 << (alaw ? std::max(segment, 1) : segment);
            ASSERT_EQ(codes[i], alaw ? g711CompressAlaw(input[i]) : g711CompressMulaw(input[i]));
            ASSERT_LT(std::abs(output[i] - input[i]), step) << input[i];
        }
    }
}

} // namespace
} // namespace vek::test
