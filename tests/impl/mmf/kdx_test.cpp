/*
 * Plays KDX files built by hand and records new ones, comparing the result with the codecs and the
 * mixer used directly. On the way in, records are dealt out to one or two streams in turn,
 * decoded, and mixed into one PCM stream. On the way out, PCM is gathered into a packet before
 * frames are encoded, each as a record of its own. Mu-law serves for most playback tests because
 * one byte becomes one sample, which makes lengths easy to follow. Failures are set on the memory
 * file and lifted again to see what state they leave behind.
 */
#include "codecs/speech/g711/g711.h"
#include "tests/impl/mmf/file_fixtures.h"
#include "tests/support/log_lines.h"

#include <vek/dsp.h>

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace mmf;
using namespace codec;

Pcm expanded(const Bytes& mulaw) {
    Pcm pcm(mulaw.size());
    std::ranges::transform(mulaw, pcm.begin(), g711ExpandMulaw);
    return pcm;
}

/// Two mu-law streams as they should sound, the second beginning `delay` samples after the first.
Pcm mixed(const Bytes& first, const Bytes& second, size_t delay = 0) {
    Pcm mix = expanded(first);
    // The longer length is taken, so this never cuts the first stream. The added zeros leave the
    // second stream unchanged when it is mixed over them.
    mix.resize(std::max(first.size(), delay + second.size()));
    dsp::bit16MixTo(expanded(second).data(), second.size(), mix.data() + delay);
    return mix;
}

Pcm play(unsigned streams, const std::vector<Bytes>& records) {
    return toPcm(audioOf(kdxFile(VOCODER_TYPE_G711_ULAW, streams, records)));
}

TEST(KdxSource, PassesOverEmptyRecordsAndEndsAtOneThatIsTooLong) {
    const Bytes first = randomBytes(1024);
    const Bytes second = randomBytes(3);
    // 1024 bytes are the most that a record may have. The one of 1025 ends the playback, so the
    // valid record behind it is not heard.
    EXPECT_EQ(play(1, {{}, first, {}, {}, second, Bytes(1025), first}), expanded(first + second));
}

TEST(KdxSource, DecodesEveryWholeFrameOfARecordAndPassesOverTheRest) {
    // The first byte of a frame is the length of its data: this one promises 60 bytes and has 2. A
    // 0 is a complete frame without data.
    const Bytes cutShort = {60, 1, 2};
    // The records give 0, 2 and 1 whole frames, each of 640 PCM bytes. A frame that is cut short
    // does not end the playback.
    EXPECT_EQ(audioOf(kdxFile(VOCODER_TYPE_G7221_16K, 1, {cutShort, Bytes{0, 0} + cutShort, {0}})).size(), 3 * 640U);
}

TEST(KdxSource, MixesTwoStreamsToTheEndOfTheLonger) {
    const Bytes a = randomBytes(300, 1);
    const Bytes b = randomBytes(70, 2);
    const Bytes c = randomBytes(1000, 3);
    // The position of a record decides its stream, and an empty one uses up a turn too. The first
    // stream gets a, nothing, c and b, the second b, nothing and a.
    EXPECT_EQ(play(2, {a, b, {}, {}, c, a, b}), mixed(a + c + b, b + a));
    // Here the second stream is the longer, so the first is filled up with silence.
    EXPECT_EQ(play(2, {{}, c, b, c}), mixed(b, c + c));
}

TEST(KdxSource, StopsWaitingForAStreamThatFallsFarBehind) {
    const Bytes talk = randomBytes(800, 1);
    const Bytes reply = randomBytes(100, 2);
    std::vector<Bytes> records;
    Bytes allTalk;
    for (int group = 0; group < 13; ++group) {
        // The second stream stays empty for twelve groups and speaks only in the last.
        records.insert(records.end(), {talk, group == 12 ? reply : Bytes{}});
        allTalk = allTalk + talk;
    }
    // The tenth record makes 16000 bytes of PCM. It and the next two each send 800 samples on alone.
    EXPECT_EQ(play(2, records), mixed(allTalk, reply, 3 * 800));
}

TEST(KdxSource, DoesNotPileUpAStreamThatDecodesToMegabytes) {
    // Each record of the first stream is 1024 silent frames: 1.3 MB of PCM.
    std::vector<Bytes> records(40);
    // Even positions belong to the first stream. The second has only empty records, so it never
    // catches up.
    for (size_t i = 0; i < records.size(); i += 2)
        records[i].resize(1024);
    const auto kdx = openSource(MemoryFile::New(kdxFile(VOCODER_TYPE_G7221_32K, 2, records)), MM_FILE_TYPE_KDX);
    Bytes piece(100'000);
    EXPECT_EQ(kdx->source()->read(piece.data(), piece.size()), piece.size());
    // The first record alone gives more than the 100000 bytes asked for. Stopping before half of
    // the file shows that the source does not read on while it waits for the second stream.
    EXPECT_LT(kdx->randomAccess()->position(), kdx->randomAccess()->size() / 2);
}

TEST(KdxSource, ACutOrAFailureAtAnyByteLeavesTheRecordsBeforeIt) {
    const Bytes record = randomBytes(6);
    const Bytes file = kdxFile(VOCODER_TYPE_G711_ULAW, 1, {record, record, record});
    for (size_t at = 0; at < file.size(); ++at) {
        // After the 12-byte header each record takes 4 + 6 bytes. A cut at 31 leaves (31 - 12) /
        // 10 = 1 whole record. Below 12 the subtraction would wrap, and the file does not open
        // anyway.
        const size_t whole = at < 12 ? 0 : (at - 12) / 10;
        const Bytes expected = toBytes(expanded(firstBytes(record + record, whole * record.size())));
        EXPECT_EQ(audioOf(firstBytes(file, at), MM_FILE_TYPE_KDX), expected) << at;

        // A stream that fails at a byte must sound the same as a file that ends there.
        const auto failing = MemoryFile::New(file);
        failing->failsAt = at;
        const auto kdx = openSource(failing, MM_FILE_TYPE_KDX);
        EXPECT_EQ(kdx ? readToEnd(*kdx->source()) : Bytes{}, expected) << at;
    }
}

TEST(KdxSource, StaysEndedAfterAFailureUntilASeekSucceeds) {
    // The record's data looks like a record itself. A source that read on from where it failed
    // would take this data for the next record and play the 0x55.
    const Bytes likeARecord = bigEndian32(1) + Bytes{0x55};
    const auto file = MemoryFile::New(kdxFile(VOCODER_TYPE_G711_ULAW, 1, {likeARecord}));
    const auto kdx = openSource(file, MM_FILE_TYPE_KDX);

    file->failsAt = 16; // behind the length
    EXPECT_EQ(readToEnd(*kdx->source()), Bytes{});
    file->failsAt = UINT64_MAX;
    // The stream works again, but the source must stay ended, because it no longer stands at the
    // start of a record.
    EXPECT_EQ(readToEnd(*kdx->source()), Bytes{});

    EXPECT_TRUE(kdx->randomAccess()->seek(0));
    file->failsAt = 12;
    // To find the next group the seek has to read the length at byte 12, which fails. The source
    // is then ended again, although the seek before it had succeeded.
    EXPECT_FALSE(kdx->randomAccess()->seek(1));
    file->failsAt = UINT64_MAX;
    EXPECT_EQ(readToEnd(*kdx->source()), Bytes{});

    EXPECT_TRUE(kdx->randomAccess()->seek(0));
    EXPECT_EQ(toPcm(readToEnd(*kdx->source())), expanded(likeARecord));
}

TEST(KdxSource, RefusesUnknownCodecsAndStreamCounts) {
    // The first two files have a known codec and a bad number of streams, the third the reverse.
    const std::pair<Bytes, const char*> cases[] = {{kdxFile(1, 0, {}), "unsupported interleave value(0)"},
                                                   {kdxFile(1, 3, {}), "unsupported interleave value(3)"},
                                                   {kdxFile(3, 1, {}), "failed to open codec"}};
    LogLines log;
    for (const auto& [file, reason] : cases) {
        const auto kdx = IMMFileSource::New(MemoryFile::New(file), MM_FILE_TYPE_KDX);
        EXPECT_FALSE(kdx->open() || kdx->opened());
        EXPECT_THAT(log.take(), testing::ElementsAre(std::string("[DBG1] vek::mmf::impl::KdxSource: ") + reason));
    }
}

TEST(KdxRender, EncodesOnlyWhileItHoldsAPacket) {
    const auto file = MemoryFile::New();
    const auto kdx = IKDXFileRender::New(file);
    ASSERT_TRUE(kdx->open(VOCODER_TYPE_G711_ALAW));
    // A packet is 480 bytes here, so this is one byte short of it.
    const Bytes silence(479);
    EXPECT_EQ(kdx->render()->write(silence.data(), 479), 479U);
    // Flushing neither pads nor writes the unfinished packet.
    kdx->render()->flush();
    EXPECT_EQ(file->bytes, kdxFile(2, 1, {}));
    // The packet is now full, and one frame of one sample is encoded. That leaves 478 bytes, so
    // every 2 more complete a packet again.
    kdx->render()->write(silence.data(), 1);
    EXPECT_EQ(file->bytes, kdxFile(2, 1, {{0xD5}}));

    // A record takes 5 bytes here. The next one fits before the failure at 7, and the one after it
    // does not.
    file->failsAt = file->bytes.size() + 7;
    EXPECT_EQ(kdx->render()->write(silence.data(), 2), 2U);
    EXPECT_EQ(kdx->render()->write(silence.data(), 2), 0U);

    // A failed open also closes the file that was open before.
    EXPECT_FALSE(kdx->open(VocoderType{3}) || kdx->opened());
    EXPECT_EQ(kdx->render()->write(silence.data(), 2), 0U);
}

class EveryKdxCodec : public testing::TestWithParam<VocoderType> {};

TEST_P(EveryKdxCodec, StoresEveryWholeFrameAsARecordAndPlaysAgainAfterARewind) {
    const VocoderInfo info = IVocoder::info(GetParam());
    // One frame short of five packets, so the last packet is never filled and its frames have to
    // be written when the render is released.
    const size_t frames = 5 * info.packetFrames - 1;
    const Bytes pcm = toBytes(sine(400, info.format.sampleRate, (frames + 1) * info.frameSamples));

    const auto file = MemoryFile::New();
    auto render = IKDXFileRender::New(file);
    ASSERT_TRUE(render->open(GetParam()));
    EXPECT_EQ(render->render()->format(), info.format);
    // Without its last byte the PCM ends in an incomplete frame, which must not become a record.
    EXPECT_EQ(render->render()->write(pcm.data(), pcm.size() - 1), pcm.size() - 1);
    render.reset();

    // One encoder and one decoder go through all the frames in order, because a codec may carry
    // state from one frame to the next.
    const auto encoder = IVocoder::New(GetParam(), true);
    const auto decoder = IVocoder::New(GetParam(), false);
    const unsigned frameBytes = info.framePcmBytes();
    std::vector<Bytes> records(frames, Bytes(info.frameBytes));
    Bytes expected(frames * frameBytes);
    for (size_t i = 0; i < frames; ++i) {
        Bytes& record = records[i];
        // A frame can come out shorter than the largest size, so the record is cut to what was
        // produced.
        record.resize(encoder->process(&pcm[i * frameBytes], frameBytes, record.data(), record.size()).second);
        decoder->process(record.data(), record.size(), &expected[i * frameBytes], frameBytes);
    }
    EXPECT_TRUE(file->bytes == kdxFile(GetParam(), 1, records));

    const auto source = openSource(file, MM_FILE_TYPE_KDX);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->source()->format(), info.format);
    // Reading 333 bytes at a time splits samples and frames across calls.
    EXPECT_TRUE(readToEnd(*source->source(), 333) == expected);
    EXPECT_EQ(source->randomAccess()->position(), source->randomAccess()->size());
    ASSERT_TRUE(source->randomAccess()->seek(0));
    EXPECT_EQ(readToEnd(*source->source()).size(), expected.size());
}

// Kept in a variable so that both iterators below come from the same list.
const auto kTypes = IVocoder::Enum();
INSTANTIATE_TEST_SUITE_P(, EveryKdxCodec, testing::ValuesIn(kTypes.begin(), kTypes.end()),
                         [](const auto& test) { return IVocoder::info(test.param).alias.str(); });

} // namespace
} // namespace vek::test
