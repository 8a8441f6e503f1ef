/*
 * Drives the decoder with small frames built in memory and checks the status, the bytes used and
 * the samples of single calls. Helpers make a frame with a tone or an empty one, and then
 * overwrite chosen bits to break one field at a time. A new decoder accepts a frame only once
 * another header follows it, so many tests join two frames or start from underWay(). The last
 * tests call the reorder, reservoir and requantizer steps directly.
 */
#include "codecs/mpa/decoder/hybrid_synthesis.h"
#include "codecs/mpa/decoder/requantizer.h"
#include "codecs/mpa/decoder/reservoir.h"
#include "tests/codecs/mpa/decoder/layer3_frames.h"
#include "tests/codecs/mpa/decoder/test_decoder.h"
#include "tests/support/allocations.h"

#include <gmock/gmock.h>

#include <random>

namespace vek::test {
namespace {

using testing::Each;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

/// MPEG-2 Layer III, one channel at 24000 Hz: 192 bytes and 576 samples.
constexpr uint32_t kMonoHeader = 0xFFF384C0;
// 576 / 8 * 64000 / 24000 = 192.
constexpr int kFrameBytes = 192;
// The first bit is set when a frame has no CRC word. Clearing the four bits of the second makes
// the frame free format.
constexpr uint32_t kUnprotectedBit = 0x10000, kBitrateBits = 0xF000;

Bytes toneFrame(uint32_t header = kMonoHeader) {
    return layer3Frame(MpaFrameHeader::unpack(header), {{{0, 0, 15, -7}}});
}

/// Overwrites bits of a frame, counted from its start.
Bytes withBits(Bytes frame, size_t position, uint32_t value, int count) {
    // Bits count from the top of each byte: position 79 is the lowest bit of byte 9. The frame was
    // passed by value, so the caller's copy stays as it was.
    for (int bit = count - 1; bit >= 0; --bit, ++position) {
        const int mask = 0x80 >> position % 8;
        frame[position / 8] = value >> bit & 1 ? frame[position / 8] | mask : frame[position / 8] & ~mask;
    }
    return frame;
}

// Where the fields of such a frame lie.
constexpr size_t kMainDataBeginBit = 32, kPart23LengthBit = 41, kWindowSwitchingBit = 79, kTableSelectBit = 80;

// Zeros behind a header are a frame without sound. Free format needs an explicit size, as its
// header does not tell one.
Bytes emptyFrame(uint32_t header, size_t bytes = 0) {
    return withBits(Bytes(bytes ? bytes : MpaFrameHeader::unpack(header).frameBytes()), 0, header, 32);
}

/// A decoder that has played a frame with this header.
TestDecoder underWay(uint32_t header = kMonoHeader) {
    TestDecoder decoder;
    const Bytes frame = emptyFrame(header);
    // The second copy is there to confirm the first; this call decodes one frame. From then on a
    // single frame is enough.
    EXPECT_EQ(decoder.decodeFrame(joined<uint8_t>({frame, frame})).status, MPA_STATUS_OK);
    return decoder;
}

} // namespace

TEST(MpaDecoder, RefusesBadArguments) {
    int32_t size = 0, number = 0;
    EXPECT_EQ(mpaDecoderInit(nullptr, 2, &size), MPA_STATUS_BAD_PARAMETER);
    // Without a block the call just reports the size. The second call sets up the block, at an odd
    // offset.
    ASSERT_EQ(mpaDecoderInit(nullptr, 0, &size), MPA_STATUS_OK);
    Bytes block(1 + size);
    void* decoder = &block[1];
    ASSERT_EQ(mpaDecoderInit(decoder, 0, nullptr), MPA_STATUS_OK);

    const uint8_t input = 0;
    int16_t pcm = 0;
    EXPECT_EQ(mpaDecodeFrame(nullptr, 1, &number, &pcm, decoder), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaDecodeFrame(&input, 1, nullptr, &pcm, decoder), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaDecodeFrame(&input, 1, &number, nullptr, decoder), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaDecodeFrame(&input, 1, &number, &pcm, nullptr), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaDecodeFrame(&input, -1, &number, &pcm, decoder), MPA_STATUS_NEED_MORE_DATA);
    EXPECT_EQ(mpaDecoderGetChannelInfo(nullptr, &number, &number), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaDecoderGetFrameSamples(nullptr, &number), MPA_STATUS_NULL_ARGUMENT);
}

TEST(MpaDecoder, KnowsTheSamplesOfAFrameFromItsHeaderAlone) {
    TestDecoder decoder;
    EXPECT_EQ(decoder.frameSamples(), 0);
    // Four bytes of header and 16 more, far short of the 192 that the frame needs.
    EXPECT_EQ(decoder.decodeFrame(emptyFrame(kMonoHeader, 20)).status, MPA_STATUS_NEED_MORE_DATA);
    EXPECT_EQ(decoder.frameSamples(), 576);
}

TEST(MpaDecoder, AllocatesNothing) {
    int32_t size = 0, used = 0;
    mpaDecoderInit(nullptr, 0, &size);
    Bytes block(size);
    Pcm pcm(kMpaMaxDecodedSamples);
    for (const Bytes& frame : {emptyFrame(0xFFFF8400), emptyFrame(0xFFFD8400), toneFrame()}) {
        const Bytes stream = joined<uint8_t>({frame, frame});
        // Read after the stream has been built, since its vectors allocate. Between the two counts
        // lie the setup and one decoded frame, for each of the three layers.
        const size_t before = allocationCount();
        mpaDecoderInit(block.data(), 0, nullptr);
        EXPECT_EQ(mpaDecodeFrame(stream.data(), std::ssize(stream), &used, pcm.data(), block.data()), MPA_STATUS_OK);
        EXPECT_EQ(allocationCount(), before);
    }
}

TEST(MpaDecoder, SkipsALeadingTagAcrossCallsEvenWhenItHoldsFrames) {
    const Bytes frames = joined(std::vector(6, toneFrame()));
    // The size in a tag has seven bits per byte: 1000 is 7 * 128 + 104. It leaves out the ten
    // bytes of the tag header, so the tag ends at 1010. The six frames take 1152 bytes and are cut
    // there.
    Bytes stream = joined<uint8_t>({{'I', 'D', '3', 3, 0, 0, 0, 0, 1000 / 128, 1000 % 128}, frames});
    stream.resize(1010);
    stream = joined<uint8_t>({stream, frames});

    TestDecoder decoder;
    // Five bytes are not yet a whole tag header, so none are used and the next call has to offer
    // them again.
    EXPECT_THAT(decoder.decodeFrame(std::span(stream).first(5)), FieldsAre(MPA_STATUS_NEED_MORE_DATA, 0, IsEmpty()));
    // Uses the tag header and 500 bytes of the tag. The decoder has to remember that 500 are left,
    // because the next input starts in the middle of frames that look valid.
    EXPECT_THAT(decoder.decodeFrame(std::span(stream).first(510)),
                FieldsAre(MPA_STATUS_NEED_MORE_DATA, 510, IsEmpty()));
    EXPECT_THAT(decoder.decodeFrame(std::span(stream).subspan(510)),
                FieldsAre(MPA_STATUS_OK, 500 + kFrameBytes, SizeIs(576)));
    EXPECT_EQ(decoder.channelInfo(), std::pair(1, 4));
}

TEST(MpaDecoder, SaysWhatItFoundAndHowMuchItUsed) {
    // The used count includes junk and frames skipped on the way to the one that is reported.
    struct Case {
        const char* what;
        bool underWay;
        std::vector<Bytes> input;
        MpaStatus status;
        int used;
    };
    const Bytes junk(20, 0x55), good = toneFrame(), secure = toneFrame(kMonoHeader & ~kUnprotectedBit);
    // Two of these in a row show the length: the distance from one header to the next.
    const Bytes free = emptyFrame(kMonoHeader & ~kBitrateBits, 1000);
    // When nothing is found, the last three bytes stay unused, as a header may begin in them: 20
    // bytes of junk give 17. A free format header waits for its successor while 1804 bytes are
    // there, counted from its start, and is given up at 1805. A frame with a wrong CRC, another
    // sample rate or a missing reservoir is skipped within the call and the next one played,
    // whereas bad side information or a bad table ends the call with MPA_STATUS_BAD_FRAME.
    const Case cases[] = {
        {"junk", false, {junk}, MPA_STATUS_NO_FRAME, 17},
        {"a first frame alone", false, {junk, good}, MPA_STATUS_NEED_MORE_DATA, 20},
        {"a first frame before junk", false, {good, junk}, MPA_STATUS_NO_FRAME, kFrameBytes + 17},
        {"a first frame before a header", false, {junk, good, {0xFF, 0xF3, 0x84}}, MPA_STATUS_OK, 20 + kFrameBytes},
        {"a later frame alone", true, {junk, good}, MPA_STATUS_OK, 20 + kFrameBytes},
        {"a frame cut short", true, {junk, Bytes(good.begin(), good.end() - 1)}, MPA_STATUS_NEED_MORE_DATA, 20},
        {"another rate", true, {emptyFrame(0xFFF388C0), good}, MPA_STATUS_OK, 288 + kFrameBytes},
        {"the reserved emphasis", true, {toneFrame(kMonoHeader | 2), good}, MPA_STATUS_OK, 2 * kFrameBytes},
        {"a right CRC", true, {secure, good}, MPA_STATUS_OK, kFrameBytes},
        {"a wrong CRC", true, {withBits(secure, 119, 1, 1), good}, MPA_STATUS_OK, 2 * kFrameBytes},
        {"free format", false, {free, free}, MPA_STATUS_OK, 1000},
        {"free format without an end yet", false, {junk, free, Bytes(804)}, MPA_STATUS_NEED_MORE_DATA, 20},
        {"free format without an end", false, {free, Bytes(805)}, MPA_STATUS_NO_FRAME, 1802},
        {"free format after a bit rate", true, {junk, free, free}, MPA_STATUS_BAD_FRAME, 21},
        {"a missing reservoir",
         true,
         {withBits(good, kMainDataBeginBit, 200, 8), good},
         MPA_STATUS_OK,
         2 * kFrameBytes},
        {"too many bits", true, {withBits(good, kPart23LengthBit, 4095, 12)}, MPA_STATUS_BAD_FRAME, kFrameBytes},
        {"table 14", true, {withBits(good, kTableSelectBit, 14, 5)}, MPA_STATUS_BAD_FRAME, kFrameBytes},
    };
    for (const Case& c : cases) {
        // Each case gets a new decoder, so no case depends on the one before.
        const auto call = (c.underWay ? underWay() : TestDecoder()).decodeFrame(joined(c.input));
        EXPECT_EQ(call.status, c.status) << c.what;
        EXPECT_EQ(call.used, c.used) << c.what;
    }
}

TEST(MpaDecoder, AFreeFormatFrameOfTheUsualLengthIsNotCutShortByDataThatLooksLikeAHeader) {
    constexpr uint32_t kFree = kMonoHeader & ~kBitrateBits, kPaddingBit = 0x200;
    const Bytes plain = emptyFrame(kFree, 100), padded = emptyFrame(kFree | kPaddingBit, 101);
    // The false header sits at byte 50, where a plain search would end the frame. The true one
    // follows at 101, the usual 100 plus one byte of padding, and must win.
    const Bytes misleading = withBits(padded, 400, kFree, 32), shorter = emptyFrame(kFree, 60);
    // The first two frames establish the length of 100. The shorter one has no header at 100, so
    // its end is searched for and found at 60. The misleading frame after it must still come out
    // as 101, so a single odd frame must not replace the usual length.
    const std::vector frames{padded, plain, misleading, shorter, misleading, plain};
    const Bytes stream = joined(frames);

    TestDecoder decoder;
    std::span rest(stream);
    // The last frame is left out, as no header follows to show its end.
    for (const Bytes& frame : std::span(frames).first(frames.size() - 1)) {
        ASSERT_THAT(decoder.decodeFrame(rest), FieldsAre(MPA_STATUS_OK, frame.size(), SizeIs(576)));
        rest = rest.subspan(frame.size());
    }
    EXPECT_THAT(TestDecoder().decodeFrames(stream, 7), SizeIs(frames.size() - 1));
}

TEST(MpaDecoder, KeepsTheMainDataOfAFrameWithBadSideInformation) {
    const Bytes good = toneFrame();
    // Switches windows on with block type 0, a combination that the format forbids.
    const Bytes bad = withBits(good, kWindowSwitchingBit, 0b100, 3);
    // Reaches back over the 192 - 13 = 179 bytes of main data in the frame before. Thirteen bytes
    // are the header and the side information. The frame's own main data is cleared, so the tone
    // can come only from the rejected frame.
    Bytes borrowing = withBits(good, kMainDataBeginBit, kFrameBytes - 13, 8);
    std::fill(borrowing.begin() + 13, borrowing.end(), 0);

    TestDecoder decoder = underWay();
    EXPECT_THAT(decoder.decodeFrame(bad), FieldsAre(MPA_STATUS_BAD_FRAME, kFrameBytes, IsEmpty()));
    const Pcm pcm = decoder.decodeFrame(borrowing).pcm;
    // Without this, two silent results would pass as equal.
    EXPECT_GT(rms(pcm), 10);
    EXPECT_EQ(pcm, underWay().decodeFrame(good).pcm);
}

// Only a quadruple is withdrawn for passing the end.
TEST(MpaDecoder, KeepsBigValuesThatPassTheEndOfTheirGranule) {
    // The granule claims a single bit, yet its pairs must decode as if the length were right.
    const Pcm pcm = underWay().decodeFrame(withBits(toneFrame(), kPart23LengthBit, 1, 12)).pcm;
    EXPECT_GT(rms(pcm), 10);
    EXPECT_EQ(pcm, underWay().decodeFrame(toneFrame()).pcm);
}

TEST(MpaDecoder, SkipsLayer2FramesWithAWrongCrcOrWithoutAnAllocationTable) {
    constexpr uint32_t kHeader = 0xFFFD84C0; // 128 kbit/s for one channel; 224 has no table.
    for (const uint32_t skipped : {kHeader & ~kUnprotectedBit, 0xFFFDB4C0}) {
        const Bytes stream = joined<uint8_t>({emptyFrame(skipped), emptyFrame(kHeader)});
        // Both frames are used up, but the samples are those of one.
        EXPECT_THAT(underWay(kHeader).decodeFrame(stream), FieldsAre(MPA_STATUS_OK, stream.size(), SizeIs(1152)));
    }
}

// Zeros past the end would be the lowest code of all, at full scale.
TEST(MpaDecoder, SamplesThatLayers1And2ClaimBeyondTheFrameAreSilent) {
    for (const uint32_t header : {0xFFFF04C0, 0xFFFD04C0}) {
        Bytes frame = emptyFrame(header, 60);
        std::fill_n(frame.begin() + mpa::kHeaderBytes, 11, 0xEE);
        // Three copies, so that a header follows the first.
        const auto frames = TestDecoder().decodeFrames(joined(std::vector(3, frame)));
        ASSERT_THAT(frames, testing::Not(IsEmpty()));
        EXPECT_THAT(frames[0], Each(0));
    }
}

// This shows most under the sanitizers.
TEST(MpaDecoder, SurvivesRandomAndTruncatedFramesOfEveryKind) {
    // The default seed repeats the same sequence, so a failing round can be run again.
    std::mt19937 random;
    size_t decoded = 0;
    for (unsigned round = 0; round < 600; ++round) {
        const auto header = MpaFrameHeader::unpack(random());
        if (!header.valid())
            continue;
        std::vector<Bytes> frames;
        for (int i = 0; i < 6; ++i) {
            // A free format frame has at least four bytes, because the header is written over its
            // start below.
            Bytes frame = randomBytes(header.freeFormat() ? 4 + random() % 60 : header.frameBytes(), random());
            // Fewer set bits make side information that can be obeyed.
            for (uint8_t& byte : frame)
                byte &= i % 2 ? random() : 0xFF;
            frames.push_back(withBits(frame, 0, header.pack(), 32));
        }
        // Cuts the last frame short, possibly to nothing.
        frames.back().resize(random() % frames.back().size());
        // Pieces are as long as the first frame. In free format the others may differ in length
        // and so straddle two pieces.
        decoded += TestDecoder().decodeFrames(joined(frames), frames[0].size()).size();
    }
    // Shows that enough frames get past the header checks for the test to mean something.
    EXPECT_GT(decoded, 200);
}

TEST(MpaReorder, CountsTheLinesThatItMovesUp) {
    using namespace mpa::decoder;
    const BandLayout& layout = bandLayout(MpaFrameHeader::unpack(kMonoHeader), BlockKind::Short);
    for (int line = 0; line < mpa::kGranuleLines; ++line) {
        // One line is set, and the count says that nothing lies above it. Reordering may move the
        // line up, and the count then has to grow with it, or later steps that trust the count
        // would miss the line.
        Spectrum spectrum{{}, line + 1};
        spectrum.lines[line] = 1;
        mpaL3Reorder(layout, spectrum);
        ASSERT_LT(std::ranges::find(spectrum.lines, 1) - spectrum.lines.begin(), spectrum.nonzeroLines) << line;
    }
}

TEST(MpaReservoir, ReachesBackAcrossItsCompactionAndRefusesWhatCannotFit) {
    const auto reservoir = std::make_unique<mpa::decoder::Reservoir>();
    const Bytes data = randomBytes(300'000);
    for (size_t offset = 0; offset < data.size(); offset += 300) {
        // 511 is the furthest that nine bits can reach back.
        const auto mainData = mpaL3FillReservoir(*reservoir, 511, std::span(data).subspan(offset, 300));
        // The calls at 0 and 300 are refused for lack of history but must still store their bytes:
        // the call at 600 succeeds and starts at byte 89, which came with the first.
        ASSERT_EQ(mainData.has_value(), offset >= 511);
        ASSERT_TRUE(!mainData || std::equal(mainData->begin(), mainData->end(), &data[offset - 511]));
    }
    EXPECT_FALSE(mpaL3FillReservoir(*reservoir, 0, std::span(data).first(mpa::decoder::kMainDataSize)));
}

TEST(MpaRequantizer, PowersAndGainsAreExactOverTheirWholeRange) {
    // The results are |x| to the power 4/3 with the sign kept: 8 gives 16 and 8000 gives 160000.
    // 513 has no exact result, hence the looser comparison for it.
    const std::array<int16_t, 6> values{0, -8, 512, -513, 1000, -8000};
    std::array<float, 6> results{};
    ASSERT_EQ(mpaRequantizePow43(values.data(), results.data(), 6), DSP_STATUS_OK);
    EXPECT_THAT(results, testing::ElementsAre(0, -16, 4096, testing::FloatEq(-4106.6701F), 10'000, -160'000));
    // The gain is 2 to the power (exponent - 4) / 4: 0 gives 0.5, -8 gives 0.125, and 512 gives 2
    // to the 127th, the highest power of two that a float holds.
    ASSERT_EQ(mpaGainFromExponent(values.data(), 4, results.data(), 3), DSP_STATUS_OK);
    EXPECT_THAT(std::vector(&results[0], &results[3]), testing::ElementsAre(0.5, 0.125, 0x1p127F));
    EXPECT_EQ(mpaRequantizePow43(values.data(), results.data(), -1), DSP_STATUS_BAD_SIZE);
}

} // namespace vek::test
