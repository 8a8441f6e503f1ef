/*
 * Tests single stages of the G.722.1 codec at their limits, without coding a stream. The bit
 * reader is read past the end of its frame, the categorization gets equal powers with far too few
 * or plenty of bits, and the numeric routines get arguments that they must refuse with a status.
 */
#include "codecs/speech/g7221/bit_reader.h"
#include "codecs/speech/g7221/categorization.h"
#include "codecs/speech/g7221/region_quantizer.h"
#include "codecs/speech/g7221/transform.h"

#include <gmock/gmock.h>

namespace vek::g7221 {
namespace {

using testing::AllOf;
using testing::Each;
using testing::Ge;
using testing::Le;

TEST(G7221BitReader, ReadsFromTheTopOfEachWordAndZerosBeyondTheFrame) {
    const std::vector<uint16_t> words{0x8000, 0xFFFF};
    G7221BitReader reader = g7221OpenFrame(words.data(), 24);
    EXPECT_EQ(g7221ReadBits(reader, 1), 1U);
    EXPECT_EQ(g7221ReadBits(reader, 15), 0U);
    // Eight bits are left, all ones. The lower half of 0xFFFF lies beyond the 24 bits and must
    // read as zeros, and the count goes on below zero: 24 - 1 - 15 - 32 = -24.
    EXPECT_EQ(g7221ReadBits(reader, 32), 0xFF000000U);
    EXPECT_EQ(reader.bitsRemaining, -24);
}

TEST(G7221Categorization, StaysInRangeWhenNoRegionCanMove) {
    for (const Configuration& rate : {k16kHz, k32kHz})
        for (const int16_t power : {-300, -15, 24, 300})
            for (const int availableBits : {-400, 0, 2000}) {
                RegionValues powers;
                powers.fill(power);
                const Categorizations categorizations = g7221Categorize(powers, availableBits, rate);
                // The first and the last categorization are the two ends of the list.
                for (const int index : {0, rate.possibilities() - 1})
                    EXPECT_THAT(categorizations.at(index), Each(AllOf(Ge(0), Le(7)))) << power << ", " << availableBits;
            }
}

TEST(G7221Primitives, RefuseBadArguments) {
    FrameValues in{};
    FrameValues out{};
    std::array<uint32_t, kG7221RegionCodeWords> codes{};
    int32_t bits = 0;
    EXPECT_EQ(g7221DctForward(in.data(), out.data(), 480), DSP_STATUS_BAD_SIZE);
    // The size is bad too, as the line above shows, so the null pointer is reported first. The
    // last call below does the same with a refused 7.
    EXPECT_EQ(g7221DctInverse(in.data(), nullptr, 480), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(g7221AnalysisWindow(in.data(), nullptr, out.data(), 320), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(g7221SynthesisWindow(in.data(), in.data(), out.data(), 0), DSP_STATUS_BAD_SIZE);
    EXPECT_EQ(g7221QuantizeRegion(7, 0, in.data(), codes.data(), &bits), DSP_STATUS_BAD_SCALE_FACTOR);
    EXPECT_EQ(g7221QuantizeRegion(0, 64, in.data(), codes.data(), &bits), DSP_STATUS_BAD_SCALE_FACTOR);
    EXPECT_EQ(g7221QuantizeRegion(7, 0, in.data(), codes.data(), nullptr), DSP_STATUS_NULL_POINTER);
}

} // namespace
} // namespace vek::g7221
