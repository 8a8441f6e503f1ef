/*
 * Tests the table-driven Huffman decoder on small hand-made codes and then against the Layer III
 * decoder. Tables are built in two calls, one for the size and one to fill the memory, from a list
 * of codes and the bits that each lookup level takes. Decoding moves a byte pointer and a bit
 * offset forward together, so one call can go on where another stopped.
 */
#include "codecs/mpa/common/huffman_codes.h"
#include "codecs/mpa/decoder/huffman_decoder.h"
#include "codecs/mpa/decoder/layer3_huffman.h"
#include "tests/support/signals.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using testing::ElementsAre;
using Codes = std::vector<MpaHuffmanCodeEntry>;

/// Empty when the codes are refused.
Bytes tableOf(const Codes& codes, const std::vector<int32_t>& widths) {
    // The table is filled only if the size call succeeds, and it is cleared if either call refuses
    // the codes. A status other than these two fails the test.
    const auto count = static_cast<int32_t>(codes.size()), levels = static_cast<int32_t>(widths.size());
    int32_t size = 0;
    DspStatus status = mpaHuffmanDecodeTableSize(codes.data(), count, widths.data(), levels, &size);
    Bytes table(size);
    if (status == DSP_STATUS_OK)
        status = mpaHuffmanDecodeTableInit(codes.data(), count, widths.data(), levels, table.data());
    EXPECT_THAT(status, testing::AnyOf(DSP_STATUS_OK, DSP_STATUS_BAD_HUFFMAN_CODE));
    if (status != DSP_STATUS_OK)
        table.clear();
    return table;
}

/// A table of Layer III, with every choice of signs behind each code.
Codes signedPairs(int number) {
    const mpa::PairTable& table = mpa::kPairTables[number];
    Codes codes;
    for (int x = 1 - table.side; x < table.side; ++x) {
        for (int y = 1 - table.side; y < table.side; ++y) {
            const auto [code, length] = table.codes[std::abs(x) * table.side + std::abs(y)];
            // A sign bit follows the code for each value that is not zero, first x, then y, and 1
            // means negative. In table 1 the pair (-1, 0) has the code 01 and becomes 011, so its
            // length grows from 2 to 3.
            const uint32_t withSigns = (code << (x != 0) | (x < 0)) << (y != 0) | (y < 0);
            codes.push_back({mpaHuffmanPairValue(x, y), withSigns, length + (x != 0) + (y != 0)});
        }
    }
    return codes;
}

} // namespace

TEST(MpaHuffmanDecoder, ReadsCodesUpToTheLastBitOfItsInput) {
    // Five bits in one level hold the longest code of table 1: three bits and two signs.
    const Bytes table = tableOf(signedPairs(1), {5});
    EXPECT_EQ(table.size(), 154);

    // Reading starts at bit 5 and finds 1, 010, 011 and 0010, which are 11 bits and end exactly at
    // bit 16. A pair is stored as 256 * x + y + 128, so (-1, 0) gives -256 + 128.
    const Bytes stream{0b11111'1'01, 0b0'011'0010};
    const uint8_t* next = stream.data();
    int32_t offset = 5;
    Pcm values(4);
    ASSERT_EQ(mpaHuffmanDecodeOne(&next, &offset, values.data(), table.data()), DSP_STATUS_OK);
    ASSERT_EQ(mpaHuffmanDecodeBlock(&next, &offset, &values[1], 3, table.data()), DSP_STATUS_OK);
    EXPECT_THAT(values, ElementsAre(128, 256 + 128, -256 + 128, 129));
    EXPECT_EQ(std::pair(next, offset), std::pair(stream.data() + 2, 0));
}

TEST(MpaHuffmanDecoder, KeepsValuesAndLinksInEntriesOfEveryWidth) {
    // Holds 0, 10 and 11000000, one code for each entry of the table, and then ones.
    const Bytes stream{0b0'10'11000, 0b0001'1111, 0xFF};
    for (const int value : {1, 8, -16, 16, 1000, 32767}) {
        // With widths 2, 2 and 9 the code of eight bits runs through all three levels; with 32 a
        // single level has to do.
        for (const std::vector<int32_t>& widths : {std::vector{2, 2, 9}, {6, 2}, {32}}) {
            const Bytes table = tableOf({{value, 0, 1}, {-1, 0b10, 2}, {0, 0b1100'0000, 8}}, widths);
            const uint8_t* next = stream.data();
            int32_t offset = 0;
            Pcm values(4);
            // The list is not complete: it has no code for the ones at the end.
            EXPECT_EQ(mpaHuffmanDecodeBlock(&next, &offset, values.data(), 4, table.data()),
                      DSP_STATUS_BAD_HUFFMAN_CODE);
            EXPECT_THAT(values, ElementsAre(value, -1, 0, 0));
        }
    }
}

TEST(MpaHuffmanDecoder, RefusesWhatIsNoPrefixCodeAndBadArguments) {
    // In order: a code too long, one without bits, one longer than its levels together, a level of
    // width 0, a level too wide to index, a code that is the prefix of another in both orders, and
    // a value too large for the output.
    const std::pair<Codes, std::vector<int32_t>> refused[] = {
        {{{0, 0, 33}}, {20, 20}},
        {{{0, 0, 0}}, {1}},
        {{{0, 0, 3}}, {1, 1}},
        {{{0, 0, 1}}, {1, 0}},
        {{{0, 0, 32}}, {32}},
        {{{0, 1, 1}, {1, 3, 2}}, {1, 1}},
        {{{1, 3, 2}, {0, 1, 1}}, {1, 1}},
        {{{INT32_MAX, 0, 1}}, {1}},
    };
    for (const auto& [codes, widths] : refused)
        EXPECT_EQ(tableOf(codes, widths), Bytes());

    // The second table has the right size but was never initialised, so the decoders must notice
    // that themselves.
    const Bytes table = tableOf(signedPairs(1), {5}), other(table.size());
    const uint8_t byte = 0, *next = &byte;
    // Offsets count bits within a byte, so 7 is the last valid one.
    int32_t offset = 0, badOffset = 8;
    int16_t value = 0;
    EXPECT_EQ(mpaHuffmanDecodeTableSize(nullptr, 1, &offset, 1, &offset), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(mpaHuffmanDecodeOne(&next, &offset, nullptr, table.data()), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(mpaHuffmanDecodeOne(&next, &badOffset, &value, table.data()), DSP_STATUS_BAD_HUFFMAN_ARGUMENT);
    EXPECT_EQ(mpaHuffmanDecodeOne(&next, &offset, &value, other.data()), DSP_STATUS_BAD_HUFFMAN_ARGUMENT);
    EXPECT_EQ(mpaHuffmanDecodePairs(&next, &badOffset, 1, &value, 2, table.data()), DSP_STATUS_BAD_BIT_POSITION);
    EXPECT_EQ(mpaHuffmanDecodePairs(&next, &offset, 1, &value, 2, other.data()), DSP_STATUS_WRONG_KIND);
}

// The two ways of decoding share nothing but the lists of codes.
TEST(MpaHuffmanDecoder, AgreesWithLayer3OnEveryPairOfEveryTable) {
    using namespace mpa::decoder;
    const auto header = MpaFrameHeader::unpack(0xFFFB9000);
    for (int number = 0; number < mpa::kPairTableCount; ++number) {
        const mpa::PairTable& pairs = mpa::kPairTables[number];
        if (pairs.codes.empty())
            continue;
        // Three levels of seven bits take codes of up to 21 bits, signs included.
        const Bytes table = tableOf(signedPairs(number), {7, 7, 7});
        GranuleInfo info{};
        // Two pairs, or four lines. The same table is set for every region, so the region borders
        // do not matter.
        info.bigValues = 2;
        info.tableSelect.fill(number);
        for (const auto& [code, length] : pairs.codes) {
            // Chance supplies the linbits, the signs and a second pair.
            Bytes stream = randomBytes(16, code + length);
            BitWriter writer(stream);
            writer.write(code, length);
            // Fills the byte in which the code ends: a code of 3 bits gets 5 more.
            writer.write(stream.back(), -length & 7);

            QuantizedLines lines;
            ASSERT_TRUE(mpaL3DecodeHuffman(BitReader(stream), 0, header, info, lines));
            const uint8_t* next = stream.data();
            int32_t offset = 0;
            Pcm values(4);
            // Linbits are passed separately, because the table holds just the codes and their
            // signs.
            mpaHuffmanDecodePairs(&next, &offset, pairs.linbits, values.data(), 4, table.data());
            ASSERT_EQ(values, Pcm(lines.values.begin(), lines.values.begin() + 4)) << number << ", " << code;
        }
    }
}

} // namespace vek::test
