/*
 * Checks the MPEG source, mostly on files that lame and twolame encode while the test runs, with
 * mpg123 as the reference decoder. music() makes PCM, encoded() has a peer turn it into a file,
 * and the tests join tags, junk, damage or refused headers to these bytes in memory before opening
 * them. Most expected sizes rest on layer2File(), whose frames have one constant size and stand
 * alone, so that the length of the audio and the effect of a cut follow from counting frames.
 */
#include "tests/impl/mmf/file_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/log_lines.h"
#include "tests/support/peers.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace mmf;
using testing::ElementsAre;
using testing::EndsWith;

/// Tones that the channels partly share, and bursts of noise that make an encoder switch to short blocks.
Pcm music(int rate, int channels, size_t samples) {
    std::vector<Pcm> parts;
    for (int channel = 0; channel < channels; ++channel) {
        Pcm part = sine(440, rate, samples, 8000);
        // The pitch of the second tone and the seed of the noise depend on the channel, so stereo
        // encoders get a shared part and a separate part to code.
        const Pcm own = sine(1200 + 700 * channel, rate, samples, 1000), burst = noise(samples, 12000, 1 + channel);
        // The noise has its full strength in the last 299 of each 5000 samples and a hundredth of
        // it elsewhere, so 16000 samples hold three bursts.
        for (size_t i = 0; i < samples; ++i)
            part[i] = static_cast<int16_t>(part[i] + own[i] + burst[i] / (i % 5000 > 4700 ? 1 : 100));
        parts.push_back(part);
    }
    return interleave(parts);
}

/// What one of the peers makes of such music.
Bytes encoded(const std::string& command, int rate, int channels, size_t samples = 16000) {
    const TempFolder folder;
    const Format format{static_cast<uint32_t>(rate), 16, static_cast<uint32_t>(channels)};
    writeBytes(folder / "in.wav", riffWave(formatChunk(toWaveFormat(format), 16) +
                                           chunk("data", toBytes(music(rate, channels, samples)))));
    mustRun(command, "--quiet", folder / "in.wav", folder / "out");
    return readBytes(folder / "out");
}

/// Frames of 192 bytes and 1152 samples that depend on no other's bytes.
constexpr size_t kFrameBytes = 192;

// At 64 kbit/s and 48000 Hz a Layer II frame takes 144 * 64000 / 48000 = 192 bytes, whatever the
// number of channels. Decoded it gives 2304 bytes in mono and 4608 in stereo.
Bytes layer2File(int channels = 1) {
    return encoded("twolame -b 64", 48000, channels, 100 * 1152);
}

// Gives all the bytes when there are fewer than count; without the limit the range would start
// before begin().
Bytes lastBytes(const Bytes& bytes, size_t count) {
    return {bytes.end() - static_cast<ptrdiff_t>(std::min(count, bytes.size())), bytes.end()};
}

Bytes id3Tag(const Bytes& contents) {
    // The size of an ID3 tag is stored as four groups of seven bits, highest first. Contents of
    // 200 bytes give 0, 0, 1, 72, since 200 = 1 * 128 + 72.
    const auto sevenBits = [&](int shift) { return static_cast<uint8_t>(contents.size() >> shift & 0x7F); };
    return ascii("ID3") + Bytes{3, 0, 0, sevenBits(21), sevenBits(14), sevenBits(7), sevenBits(0)} + contents;
}

/// A tag whose picture has 200 KB, and begins with what would be frames of another format.
Bytes coverArt() {
    const Bytes falseFrame = Bytes{0xFF, 0xFF, 0x14, 0xC0} + Bytes(28);
    const Bytes picture =
        Bytes{0} + ascii("image/jpeg") + Bytes{0, 3, 0} + falseFrame + falseFrame + randomBytes(200'000);
    // Unlike the size of the whole tag, the size of a frame in this version of ID3 is a plain
    // 32-bit number. The two zeros after it are the frame's flags.
    return id3Tag(ascii("APIC") + bigEndian32(picture.size()) + Bytes(2) + picture);
}

class MpegSourceAtRate : public testing::TestWithParam<int> {};

TEST_P(MpegSourceAtRate, ReadsThePeersFilesWithinOneStepOfMpg123) {
    const int rate = GetParam();
    // lame takes the rate in kHz, so 11025 becomes 11.025000. With -t it leaves out its info
    // frame, which holds no audio.
    const std::string lame = "lame -t --resample " + std::to_string(rate / 1000.0);
    std::vector<std::pair<std::string, int>> encoders{{lame + " -m m -b 32 -p", 1}, {lame + " -m s -b 64", 2},
                                                      {lame + " -m j -b 48", 2},    {lame + " -m m -V 2", 1},
                                                      {lame + " -m s -V 0", 2},     {lame + " -m j -V 5 -p", 2}};
    // Layer II has no rates below 16000 Hz, so 8000, 11025 and 12000 are tested with lame alone.
    if (rate >= 16000)
        encoders.insert(encoders.end(), {{"twolame -m m -b 48 -p", 1},
                                         {"twolame -m s -b 160", 2},
                                         {"twolame -m j -b 64 -p", 2},
                                         {"twolame -m m -v", 1},
                                         {"twolame -m s -v", 2}});
    const TempFolder folder;
    const Bytes tag = coverArt();
    for (const auto& [command, channels] : encoders) {
        SCOPED_TRACE(command);
        const Bytes file = tag + encoded(command, rate, channels);
        writeBytes(folder / "in.mp3", file);
        mustRun("mpg123 -q -O", folder / "out", folder / "in.mp3");
        const Pcm expected = readPcm(folder / "out");

        const auto source = openSource(MemoryFile::New(file), MM_FILE_TYPE_AUTO);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->source()->format(),
                  (Format{static_cast<uint32_t>(rate), 16, static_cast<uint32_t>(channels)}));
        // An odd count makes pieces end inside a 16-bit sample, so the source has to carry the
        // rest over to the next read.
        const Pcm decoded = toPcm(readToEnd(*source->source(), 999));
        EXPECT_EQ(decoded.size(), expected.size());
        // Two correct decoders may round the same sample differently, so a difference of one is
        // accepted.
        EXPECT_LE(largestDifference(expected, decoded), 1);
    }
}

// Three rates each of MPEG 2.5, MPEG 2 and MPEG 1, in this order.
INSTANTIATE_TEST_SUITE_P(Rates, MpegSourceAtRate,
                         testing::Values(8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000),
                         testing::PrintToStringParamName());

TEST(MpegSource, CountsFromTheFirstFrameAndPlaysAgainAfterARewind) {
    const Bytes frames = layer2File();
    // Neither the text's byte order mark nor a header that nothing follows is a frame.
    const Bytes front = id3Tag({1, 0xFF, 0xFE, 'A', 0}) + Bytes{0xFF, 0xFB, 0x90, 0} + Bytes(4000);
    const auto source = openSource(MemoryFile::New(front + frames), MM_FILE_TYPE_MPEG);
    ASSERT_TRUE(source);
    qo::func::IRandomAccess& access = *source->randomAccess();
    EXPECT_EQ(source->source()->format(), (Format{48000, 16, 1}));
    // Positions and the size leave out everything before the first real frame: the tag, the lone
    // header and the 4000 zeros.
    EXPECT_EQ(access.position(), 0);
    EXPECT_EQ(access.size(), frames.size());

    const Bytes first = readToEnd(*source->source());
    // Each 192 encoded bytes become 1152 samples of two bytes.
    EXPECT_EQ(first.size(), frames.size() / kFrameBytes * 2304);
    EXPECT_FALSE(access.truncate(0) || access.seek(UINT64_MAX));
    ASSERT_TRUE(access.seek(0));
    const Bytes again = readToEnd(*source->source());
    EXPECT_EQ(again.size(), first.size());
    // The first frame is left out, because the decoder's filter overlaps with whatever was decoded
    // before the rewind.
    EXPECT_TRUE(lastBytes(again, first.size() - 2304) == lastBytes(first, first.size() - 2304));

    // This is 480 bytes before the end, in the middle of a frame. The half frame is skipped and
    // the two whole ones after it are played.
    ASSERT_TRUE(access.seek(frames.size() - 5 * kFrameBytes / 2));
    EXPECT_EQ(readToEnd(*source->source()).size(), 2 * 2304);

    source->close();
    // The reference taken from the open source is still used here, so the interface must outlive
    // close() and then answer with zeros and refusals.
    EXPECT_FALSE(source->opened() || access.size() || access.position() || access.seek(0));
    EXPECT_EQ(source->source()->format(), Format{});
    EXPECT_EQ(readToEnd(*source->source()), Bytes{});
}

TEST(MpegSource, SaysWhyItDoesNotOpen) {
    const Bytes frames = layer2File();
    // The search for the first frame has a limit that lies between this distance and the 41'000
    // bytes of the next case.
    EXPECT_TRUE(openSource(MemoryFile::New(Bytes(40'900) + frames), MM_FILE_TYPE_MPEG));

    LogLines log;
    // These are frames that begin too late, a single frame with no second header to confirm it,
    // bytes that look like a sync everywhere but never form a valid header, and an empty file.
    for (const Bytes& file : {Bytes(41'000) + frames, firstBytes(frames, kFrameBytes), Bytes(5000, 0xFF), Bytes()}) {
        EXPECT_FALSE(openSource(MemoryFile::New(file), MM_FILE_TYPE_MPEG));
        EXPECT_THAT(log.take(), ElementsAre(EndsWith("MpegSource: cant find sync or format invalid")));
    }
    EXPECT_FALSE(openSource(boost::make_shared<OneWayStream>(), MM_FILE_TYPE_MPEG));
    EXPECT_THAT(log.take(), ElementsAre(EndsWith("MpegSource: IRandomAccess interface unavailable")));
}

TEST(MpegSource, TakesFramesInAContainerOnlyWhenItsFormatSaysSo) {
    const Bytes frames = layer2File();
    // The frames begin only four bytes in, well within reach of the search, so it is the signature
    // that makes the source refuse.
    for (const char* signature : {"KDXF", "FORM", ".snd", "caff"})
        EXPECT_FALSE(openSource(MemoryFile::New(ascii(signature) + frames), MM_FILE_TYPE_MPEG)) << signature;

    WAVEFORMATEX format = toWaveFormat({48000, 16, 1});
    EXPECT_EQ(audioOf(riffWave(formatChunk(format) + chunk("data", frames)), MM_FILE_TYPE_MPEG), Bytes{});
    // With this tag the same bytes play exactly as they do without a container.
    format.wFormatTag = 0x50;
    EXPECT_TRUE(audioOf(riffWave(formatChunk(format) + chunk("data", frames))) == audioOf(frames));
}

TEST(MpegSource, PlaysTheRestAfterDamage) {
    for (const Bytes& file : {layer2File(), encoded("lame -t -b 64", 48000, 1, 100 * 1152)}) {
        const Bytes whole = audioOf(file);
        for (const Bytes& damage : {Bytes(), Bytes(30'000), randomBytes(100'000)}) {
            // With frames of 192 bytes, the cut at 4000 falls in the frame numbered 20 and the
            // audio resumes inside number 23, so about four frames are lost.
            const Bytes played = audioOf(firstBytes(file, 4000) + damage + lastBytes(file, file.size() - 4500));
            // Only a lower bound, since random damage may happen to contain something that
            // decodes. The last 70 frames lie well behind the damage and must match exactly.
            EXPECT_GE(played.size(), whole.size() - 8 * 2304);
            EXPECT_TRUE(lastBytes(played, 70 * 2304) == lastBytes(whole, 70 * 2304));
        }
    }
}

TEST(MpegSource, GivesUpAfterElevenRefusedFramesInARow) {
    const Bytes frames = layer2File();
    for (const size_t refused : {10, 11}) {
        Bytes file = frames;
        for (size_t i = 0; i < refused; ++i)
            file = std::move(file) + Bytes{0xFF, 0xFD, 0x04, 0xC0, 0}; // Free format may not follow a bit rate.
        // There is room for three copies of the audio, so a source that played more than the
        // expected two would show it.
        Bytes pcm(3 * 100 * 2304);
        const auto source = openSource(MemoryFile::New(file + frames), MM_FILE_TYPE_MPEG);
        EXPECT_EQ(source->source()->read(pcm.data(), pcm.size()), (refused == 10 ? 2 : 1) * audioOf(frames).size());
    }
}

TEST(MpegSource, GivesEveryFrameTheChannelsOfTheFirst) {
    const Bytes mono = layer2File(1), stereo = layer2File(2);
    const Pcm monoPcm = toPcm(audioOf(mono)), stereoPcm = toPcm(audioOf(stereo));

    const Pcm spread = toPcm(audioOf(stereo + mono));
    ASSERT_EQ(spread.size(), stereoPcm.size() + 2 * monoPcm.size());
    // A mono frame in a stereo stream goes to both channels. Only the end is compared, far from
    // the join where the filter still holds the stereo audio.
    EXPECT_TRUE(lastBytes(toBytes(spread), 20'000) == lastBytes(toBytes(interleave({monoPcm, monoPcm})), 20'000));

    const Pcm mixed = toPcm(audioOf(mono + stereo));
    ASSERT_EQ(mixed.size(), monoPcm.size() + stereoPcm.size() / 2);
    // A stereo frame in a mono stream becomes the mean of its two samples, counted here from the
    // end: for i = 1 these are the last two stereo samples. The division drops the fraction, so -3
    // and 0 give -1.
    for (int i = 1; i < 5000; ++i)
        ASSERT_EQ(mixed.end()[-i], (stereoPcm.end()[-2 * i] + stereoPcm.end()[1 - 2 * i]) / 2) << i;
}

} // namespace
} // namespace vek::test
