/*
 * Checks header fields, bit rate lookup, the choice of Layer II allocation tables and the CRC
 * against literal values. Three of the tests unpack a 32-bit header word and read it back through
 * its accessors or the table lookup; no audio is decoded.
 */
#include "codecs/mpa/common/allocation_tables.h"
#include "codecs/mpa/common/crc.h"
#include "codecs/mpa/common/frame_header.h"

#include <gtest/gtest.h>

namespace vek::test {

TEST(MpaFrameHeader, GivesTheRateAndTheSizesOfItsFrame) {
    struct Case {
        uint32_t word;
        int rate, kbps, samples, bytes, channels;
    };
    for (const Case& c : {Case{0xFFFF12C0, 44100, 32, 384, 36, 1}, Case{0xFFFCA404, 48000, 192, 1152, 576, 2},
                          Case{0xFFFB9264, 44100, 128, 1152, 418, 2}, Case{0xFFF314CB, 24000, 8, 576, 24, 1},
                          Case{0xFFE3E900, 8000, 160, 576, 1440, 2}}) {
        SCOPED_TRACE(c.rate);
        const auto header = MpaFrameHeader::unpack(c.word);
        ASSERT_TRUE(header.valid());
        EXPECT_EQ(header.sampleRate(), c.rate);
        EXPECT_EQ(header.bitrate(), c.kbps);
        EXPECT_EQ(header.frameSamples(), c.samples);
        EXPECT_EQ(header.frameBytes(), c.bytes);
        EXPECT_EQ(header.channels(), c.channels);
        EXPECT_EQ(header.pack(), c.word);
    }
}

TEST(MpaFrameHeader, ReservedValuesAreInvalid) {
    // Each word is 0xFFFB9000 with one field set to a reserved value: version, layer, bit rate,
    // sample rate, emphasis.
    for (const uint32_t word : {0xFFEB9000, 0xFFF99000, 0xFFFBF000, 0xFFFB9C00, 0xFFFB9002})
        EXPECT_FALSE(MpaFrameHeader::unpack(word).valid()) << std::hex << word;
}

TEST(MpaFrameHeader, FindsOnlyTheBitratesThatAnEncoderMayUse) {
    int32_t index = 0;
    EXPECT_TRUE(mpaFindBitrateIndex(128, 1, 3, 2, &index));
    EXPECT_EQ(index, 9);
    EXPECT_FALSE(mpaFindBitrateIndex(0, 1, 3, 2, &index));
    EXPECT_FALSE(mpaFindBitrateIndex(32, 1, 1, 2, &index));
    EXPECT_FALSE(mpaFindBitrateIndex(224, 1, 2, 1, &index));
    EXPECT_FALSE(mpaFindBitrateIndex(192, 0, 3, 2, &index));
}

TEST(MpaFrameHeader, ChoosesTheAllocationTableByRateAndBitratePerChannel) {
    // A missing table becomes 0. The bit rate counts per channel: at 44100 Hz, 192 kbit/s for two
    // channels is 96 each and gives 30, while 160 is 80 each and gives 27.
    const auto sblimit = [](uint32_t word) {
        const auto* table = mpaSelectLayer2AllocTable(MpaFrameHeader::unpack(word));
        return table ? table->sblimit : 0;
    };
    EXPECT_EQ(sblimit(0xFFFDA400), 27); // 48000 Hz, 192 kbit/s
    EXPECT_EQ(sblimit(0xFFFDA000), 30); // 44100 Hz, 192 kbit/s
    EXPECT_EQ(sblimit(0xFFFD9000), 27); // 44100 Hz, 160 kbit/s
    EXPECT_EQ(sblimit(0xFFFD4000), 8);  // 44100 Hz, 64 kbit/s
    EXPECT_EQ(sblimit(0xFFFD6800), 12); // 32000 Hz, 96 kbit/s
    EXPECT_EQ(sblimit(0xFFFD0400), 27); // 48000 Hz, free format
    EXPECT_EQ(sblimit(0xFFFD0800), 30); // 32000 Hz, free format
    EXPECT_EQ(sblimit(0xFFFDB0C0), 0);  // one channel at 224 kbit/s
}

TEST(MpaCrc, GivesTheCheckValueHoweverTheRunIsSplit) {
    const std::array<uint8_t, 9> digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (size_t split = 0; split <= 72; ++split) {
        BitReader reader(digits);
        const uint16_t crc = mpaCrcUpdateBits(kMpaCrcStart, reader, split);
        // The first call leaves the reader where it was, so the bits it covered are skipped here.
        // Splits inside a byte, and the empty runs at 0 and 72, must lead to the same CRC.
        reader.skip(split);
        EXPECT_EQ(mpaCrcUpdateBits(crc, reader, 72 - split), 0xAEE7) << split;
    }
}

} // namespace vek::test
