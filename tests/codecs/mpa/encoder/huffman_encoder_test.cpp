/*
 * Checks Huffman coding at two levels: the coders that work from a table of codes, and the layer
 * III code that divides a granule and picks its tables. The coder tests build a table, write known
 * values through a byte pointer and a bit offset, and hold the bytes against the bit counts. The
 * layer III tests read the coding that counting leaves in the channel.
 */
#include "codecs/mpa/encoder/huffman_encoder.h"
#include "codecs/mpa/encoder/layer3_huffman.h"
#include "tests/support/signals.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace mpa::encoder;
using testing::ElementsAre;

Bytes tableOf(const std::vector<MpaHuffmanCodeEntry>& entries) {
    const auto count = static_cast<int32_t>(entries.size());
    int32_t size = 0;
    mpaHuffmanEncodeTableSize(entries.data(), count, &size);
    Bytes table(size);
    mpaHuffmanEncodeTableInit(entries.data(), count, table.data());
    return table;
}

/// The coding of a long granule at 44100 Hz that begins with these magnitudes.
GranuleCoding codingOf(const Pcm& magnitudes) {
    const auto tables = std::make_unique<HuffmanTables>();
    mpaL3InitHuffmanEncodeTables(*tables, {.id = 1, .layer = 3});
    GranuleBands bands{};
    bands.lineLimit = 576;
    GranuleChannel channel{};
    channel.bands = &bands;
    std::ranges::copy(magnitudes, channel.quantized.begin());
    mpaL3CountBits(*tables, channel);
    return channel.coding;
}

} // namespace

TEST(MpaHuffmanEncoder, AppendsCodesBehindTheBitsThatAreThere) {
    // Only as many low bits of a code count as its length says: 0xFE with length 1 writes a single
    // 0.
    const Bytes table = tableOf({{-1, 0b100, 3}, {0, 0xFE, 1}, {2, 0b1100'0000'01, 10}});
    EXPECT_EQ(table.size(), 4 * (3 + 8) + 68);

    const Pcm values{0, -1, 2};
    Bytes stream{0b1010'1111, 0, 0};
    uint8_t* next = stream.data();
    int32_t offset = 5, bits = 0;
    ASSERT_EQ(mpaHuffmanEncodeBlock(values.data(), 3, &next, &offset, table.data()), DSP_STATUS_OK);
    // The first five bits, 10101, stay; 0, 100 and 1100000001 follow. The old ones behind the
    // offset are overwritten, and the rest of the last byte is filled with ones. 5 + 14 = 19 bits
    // end at byte 2, bit 3.
    EXPECT_THAT(stream, ElementsAre(0b1010'1010, 0b0110'0000, 0b0011'1111));
    EXPECT_EQ(std::pair(next, offset), std::pair(&stream[2], 3));
    mpaHuffmanCountBits(values.data(), 3, &bits, table.data());
    EXPECT_EQ(bits, 14);
}

TEST(MpaHuffmanEncoder, PutsLinbitsBeforeEachSign) {
    const Bytes table =
        tableOf({{mpaHuffmanEscapeValue(-15, 15), 0b000'1'0, 5}, {mpaHuffmanEscapeValue(0, -15), 0b01'1, 3}});
    const Pcm values{-20, 15, 0, -16, 99};
    Bytes stream(3);
    uint8_t* next = stream.data();
    int32_t offset = 0, bits = 0;
    ASSERT_EQ(mpaHuffmanEncodePairs(values.data(), 5, 3, &next, &offset, table.data()), DSP_STATUS_OK);
    // With three linbits, -20 is the escape 15 plus 5 (101) and 15 is the escape plus 0 (000), so
    // the first pair takes 11 bits. The second takes 6, and the 99 without a partner adds nothing.
    EXPECT_THAT(stream, ElementsAre(0b000'101'1'0, 0b00'0'01'001, 0b1'1111111));
    mpaHuffmanCountBitsPairs(values.data(), 5, 3, &bits, table.data());
    EXPECT_EQ(bits, 17);
}

TEST(MpaHuffmanEncoder, RefusesBadArguments) {
    const Bytes table = tableOf({{0, 0, 1}}), other(table.size());
    const Pcm values(2);
    uint8_t byte = 0, *next = &byte;
    int32_t offset = 0, badOffset = 8, bits = 0;
    EXPECT_EQ(mpaHuffmanEncodeTableSize(nullptr, 1, &bits), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(mpaHuffmanEncodeBlock(values.data(), 0, &next, &offset, table.data()), DSP_STATUS_BAD_HUFFMAN_ARGUMENT);
    // A bit offset runs from 0 to 7. The two encoders answer 8 with different codes.
    EXPECT_EQ(mpaHuffmanEncodeBlock(values.data(), 1, &next, &badOffset, table.data()),
              DSP_STATUS_BAD_HUFFMAN_ARGUMENT);
    EXPECT_EQ(mpaHuffmanCountBits(values.data(), 1, &bits, other.data()), DSP_STATUS_BAD_HUFFMAN_ARGUMENT);
    EXPECT_EQ(mpaHuffmanEncodePairs(values.data(), 2, 1, &next, &badOffset, table.data()), DSP_STATUS_BAD_BIT_POSITION);
    EXPECT_EQ(mpaHuffmanEncodePairs(values.data(), 2, 1, &next, &offset, other.data()), DSP_STATUS_WRONG_KIND);
    EXPECT_EQ(mpaHuffmanCountBitsPairs(values.data(), 2, 1, &bits, other.data()), DSP_STATUS_WRONG_KIND);
}

TEST(MpaLayer3Huffman, SplitsAGranuleIntoBigValuesQuadruplesAndZeros) {
    EXPECT_EQ(codingOf({}).part23Length, 0);

    const GranuleCoding coding = codingOf({1, 0, 2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    EXPECT_EQ(coding.bigValues, 3);
    EXPECT_EQ(coding.count1, 2);
    EXPECT_EQ(coding.count1TableSelect, 1);

    EXPECT_EQ(codingOf({0, 0, 0, 0, 0, 0, 0, 1}).count1TableSelect, 0);
    EXPECT_EQ(codingOf({0, 0, 0, 1}).count1TableSelect, 1); // A tie.
}

TEST(MpaLayer3Huffman, ChoosesTheCheapestTableThatHoldsTheLargestValue) {
    const std::pair<Pcm, int> cases[] = {
        {{2, 0, 0, 0}, 2},   {{2, 1, 1, 1}, 3},      {{5, 5, 5, 5}, 9},     {{15, 0, 0, 0}, 15},
        {{16, 0, 0, 0}, 16}, {{16, 13, 13, 13}, 24}, {{8206, 0, 0, 0}, 23},
    };
    for (auto [magnitudes, table] : cases) {
        // Keeps the zeros of a case among the coded pairs; {2, 0, 0, 0} alone would end after its
        // first pair.
        magnitudes.push_back(2); // In the next region.
        EXPECT_EQ(codingOf(magnitudes).tableSelect[0], table) << magnitudes[0];
    }
}

} // namespace vek::test
