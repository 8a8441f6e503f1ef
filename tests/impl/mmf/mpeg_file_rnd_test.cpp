/*
 * Encodes MPEG audio files in all three layers and checks them against the project's own decoder
 * and two external ones. A settings record describes each file, names it on disk and selects the
 * test signal, so encoding and judging agree on what was asked for. The other tests work in memory
 * and check the tag bytes, when frames are written, and what remains after a failure. Releasing
 * the render is part of writing a file, since the last frames appear only then.
 */
#include "tests/codecs/mpa/decoder/test_decoder.h"
#include "tests/impl/mmf/file_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/peers.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using mmf::ID3v2Tag;
using mmf::IMpegFileRender;

struct Settings {
    unsigned layer, sampleRate, channels, kbitPerSecond;
    bool vbr = false;
    bool middle = false; ///< The bit rate is one at which the sound is judged.

    // Rates below 16000 are coded at twice the rate: 8000 Hz is stored as 16000.
    unsigned upsampling() const { return sampleRate < 16000 ? 2 : 1; }

    // The name tells the settings of one run apart, for instance 44100_2_128_vbr.mp3.
    std::string fileName() const {
        return std::to_string(sampleRate) + '_' + std::to_string(channels) + '_' + std::to_string(kbitPerSecond) +
               (vbr ? "_vbr.mp" : ".mp") + std::to_string(layer);
    }
};

ID3v2Tag titled(const char* title) {
    ID3v2Tag tag;
    tag.frames.append({"TIT2", 0, title});
    return tag;
}

/// The render is given the PCM in pieces that split samples, and finishes the file when it is released.
Bytes fileOf(const Settings& with, PcmView pcm, const ID3v2Tag& tag = {}) {
    // The old contents must be gone from the result, even when neither tag nor sound is written.
    const auto file = MemoryFile::New(ascii("what was there before"));
    auto mpeg = IMpegFileRender::New(file);
    EXPECT_TRUE(mpeg->open(with.sampleRate, with.channels, 1000 * with.kbitPerSecond, with.vbr, with.layer, tag));
    const Bytes bytes = toBytes(pcm);
    for (size_t done = 0, piece = 0; done < bytes.size(); done += piece) {
        // The odd size ends pieces in the middle of a 16-bit sample.
        piece = std::min<size_t>(3001, bytes.size() - done);
        EXPECT_EQ(mpeg->render()->write(&bytes[done], piece), piece);
    }
    mpeg.reset();
    return file->bytes;
}

std::vector<Settings> allSettingsOf(unsigned layer) {
    // The lowest, a middle and the highest bit rate: by layer, for MPEG-2 and for MPEG-1.
    constexpr unsigned kBitrates[3][2][3] = {
        {{48, 128, 256}, {64, 256, 448}}, {{8, 80, 160}, {32, 128, 384}}, {{8, 64, 160}, {32, 128, 320}}};
    std::vector<Settings> all;
    for (const unsigned rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
        for (const unsigned channels : {1, 2}) {
            const auto [lowest, middle, highest] = kBitrates[layer - 1][rate >= 32000];
            all.push_back({layer, rate, channels, lowest});
            all.push_back({layer, rate, channels, middle, false, true});
            // Layer 2 does not allow a single channel more than 192 kbit/s, so 384 is lowered to
            // that.
            all.push_back({layer, rate, channels, layer == 2 && channels == 1 ? std::min(highest, 192U) : highest});
            if (layer == 3)
                all.push_back({layer, rate, channels, middle, true, true});
        }
    return all;
}

constexpr std::array<double, 2> kHertz{440, 1250};
constexpr std::array<double, 2> kAmplitudes{12000, 6000};
// Counted at the coded rate, so that a rate that is doubled gets half as many input samples, 4500.
constexpr size_t kCodedSamples = 9000;

/// A tone in each channel over a little noise, which keeps the upper bands busy, and a click.
Pcm testSignal(const Settings& with) {
    const size_t samples = kCodedSamples / with.upsampling();
    std::vector<Pcm> channels;
    for (unsigned channel = 0; channel < with.channels; ++channel) {
        Pcm& pcm = channels.emplace_back(sine(kHertz[channel], with.sampleRate, samples, kAmplitudes[channel]));
        std::ranges::transform(pcm, noise(samples, 200, channel), pcm.begin(), std::plus());
        // Replaces one sample in the middle, far from the last ones, which are compared closely.
        pcm[samples / 2] = 30000;
    }
    return interleave(channels);
}

void expectTheTonesUpToTheLastSample(const Settings& with, const Pcm& decoded) {
    // By layer, the samples that encoder and decoder together put before the sound.
    constexpr std::array<size_t, 3> kDelays{545, 481, 1633};
    constexpr size_t kLastSamples = 64;
    const size_t delay = kDelays[with.layer - 1];
    const int rate = with.sampleRate * with.upsampling();
    ASSERT_GE(decoded.size() / with.channels, delay + kCodedSamples);
    // The upper limit allows less than one more frame of 1152 samples, with 2 to spare, so
    // needless frames at the end are noticed.
    EXPECT_LT(decoded.size() / with.channels, delay + kCodedSamples + 1152 + 2);

    for (unsigned channel = 0; channel < with.channels; ++channel) {
        const Pcm all = channelOf(decoded, channel, with.channels);
        const PcmView heard = PcmView(all).subspan(delay, kCodedSamples);
        // The tone is made anew at the coded rate and without noise or click. It starts at the
        // same phase as the input, so the two can be compared sample by sample.
        const Pcm tone = sine(kHertz[channel], rate, kCodedSamples, kAmplitudes[channel]);
        EXPECT_NEAR(decibels(amplitudeAt(heard, kHertz[channel], rate) / kAmplitudes[channel]), 0, 0.5);
        // Sound still held in the encoder when the file is finished would be missing here. The
        // amplitude over the whole length would hardly show it.
        EXPECT_GT(snr(PcmView(tone).last(kLastSamples), heard.last(kLastSamples)), 10);
    }
}

class MpegFileRenderLayer : public testing::TestWithParam<unsigned> {};

} // namespace

TEST_P(MpegFileRenderLayer, WritesFilesThatOtherDecodersPlayAsOursDoes) {
    const std::vector<Settings> all = allSettingsOf(GetParam());
    const TempFolder folder;
    // Starting with the command `true` lets each decoder call be joined on with &&.
    std::string inputs, outputs, mpg123 = "true";
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string name = all[i].fileName();
        writeBytes(folder / name, fileOf(all[i], testSignal(all[i]), titled("Tones")));
        // One ffmpeg run takes all files: input i is mapped to output i. Naming the decoder and
        // turning on the checks makes it report damage that it would otherwise pass over.
        inputs += " -err_detect crccheck+bitstream+buffer -c:a mp" + std::to_string(GetParam()) + "float -i " + name;
        outputs += " -map " + std::to_string(i) + " -f s16le " + name + ".ffmpeg";
        mpg123 += " && mpg123 -O " + name + ".mpg123 " + name;
    }
    // A file without an index frame always draws the remark about its duration.
    const std::string remarks = mustRun("cd", folder.path(), "&& ffmpeg -v warning", inputs, outputs, "&&", mpg123);
    std::istringstream lines(remarks);
    // A remark passes if it is about the duration or if it has none of the marks of a complaint.
    for (std::string line; std::getline(lines, line);)
        EXPECT_THAT(line, testing::AnyOf(testing::HasSubstr("Estimating duration"),
                                         testing::Not(testing::ContainsRegex("@ 0x|[Ee]rror|Warning|Note"))));

    for (const Settings& with : all) {
        SCOPED_TRACE(with.fileName());
        const Pcm ours = joined(TestDecoder().decodeFrames(readBytes(folder / with.fileName())));
        // Both decoders must give exactly as many samples as ours, and apart from one exception
        // may differ by one step in each.
        for (const std::string peer : {".ffmpeg", ".mpg123"}) {
            const Pcm theirs = readPcm(folder / (with.fileName() + peer));
            EXPECT_EQ(theirs.size(), ours.size()) << peer;
            // At this rate ffmpeg ends long band 17 two lines earlier than the conformance streams do.
            if (peer == ".ffmpeg" && with.layer == 3 && with.sampleRate == 24000)
                EXPECT_GT(snr(theirs, ours), 55);
            else
                EXPECT_LE(largestDifference(theirs, ours), 1) << peer;
        }
        // At the lowest and highest bit rates the decoders are compared with one another, but the
        // sound is not held against the tone.
        if (with.middle)
            expectTheTonesUpToTheLastSample(with, ours);
    }
}

INSTANTIATE_TEST_SUITE_P(, MpegFileRenderLayer, testing::Values(1, 2, 3));

TEST(MpegFileRender, WritesTheTagByteForByte) {
    const Settings with{3, 44100, 2, 128};
    // Without sound or tag nothing is written, not even a frame of silence.
    EXPECT_EQ(fileOf(with, {}), Bytes{});
    // The tag size 0x13 is a frame header of 10 bytes and 9 of text: one for the encoding, two for
    // the byte order mark and six for three UTF-16 characters, with no terminator.
    EXPECT_EQ(fileOf(with, {}, titled("abc")), ascii("ID3") + Bytes({3, 0, 0, 0, 0, 0, 0x13}) + ascii("TIT2") +
                                                   Bytes({0, 0, 0, 9, 0, 0, 1, 0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}));

    ID3v2Tag tag{4, 1, 0x20, {}};
    // A frame name must have four characters. Shorter and longer ones are left out and do not
    // count towards the size.
    tag.frames.append({"TIT", 0, "left out"});
    tag.frames.append({"TITLE", 0, "left out"});
    EXPECT_EQ(fileOf(with, {}, tag), ascii("ID3") + Bytes({4, 1, 0x20, 0, 0, 0, 0}));

    // Only the size of the whole tag has seven bits a byte.
    tag.frames.append({"TALB", 0x1234, "\U0001D11E" + std::string(98, 'x')});
    // The first character needs two UTF-16 units, so the text takes 4 + 98 * 2 = 200 bytes, and
    // 203 with encoding and mark. With the frame header that is 213, stored as 1 and 85 in sevens
    // of bits. The flags 0x1234 go out low byte first.
    EXPECT_EQ(firstBytes(fileOf(with, {}, tag), 27),
              ascii("ID3") + Bytes({4, 1, 0x20, 0, 0, 1, 213 - 128}) + ascii("TALB") +
                  Bytes({0, 0, 0, 203, 0x34, 0x12, 1, 0xFF, 0xFE, 0x34, 0xD8, 0x1E, 0xDD}));
}

TEST(MpegFileRender, EncodesEachFrameOnceItIsComplete) {
    const auto file = MemoryFile::New();
    const auto mpeg = IMpegFileRender::New(file);
    // One frame: 1152 samples of two channels at 2 bytes each.
    const Bytes pcm(4608);
    // The bit rate is cut to whole kbit/s, so this counts as 192. The frame is then 144 * 192000 /
    // 44100 = 626 bytes.
    ASSERT_TRUE(mpeg->open(44100, 2, 192999, false, 2, {}));
    EXPECT_EQ(mpeg->render()->format(), (Format{44100, 16, 2}));
    EXPECT_EQ(mpeg->render()->write(pcm.data(), 4607), 4607);
    // Flushing does not complete a frame that lacks a byte.
    mpeg->render()->flush();
    EXPECT_EQ(file->bytes.size(), 0);
    EXPECT_EQ(mpeg->render()->write(pcm.data(), 1), 1);
    EXPECT_EQ(file->bytes.size(), 626);

    // The second frame begins at 626 and would run past this point, so its write fails.
    file->failsAt = 1000;
    EXPECT_EQ(mpeg->render()->write(pcm.data(), 4608), 0);

    // Opening again empties the file, and closing without any sound adds nothing.
    ASSERT_TRUE(mpeg->open(8000, 1, 8000, false, 3, {}));
    mpeg->close();
    EXPECT_EQ(file->bytes.size(), 0);
}

TEST(MpegFileRender, HasRoomForTheLongestFramesOfAVariableBitRate) {
    // Sixty silent frames are followed by six of noise, which need far more bits than the nominal
    // 40 kbit/s. The two frames beyond these 66 come from finishing the file.
    const Pcm pcm = joined<int16_t>({Pcm(2 * 1152 * 60), noise(2 * 1152 * 6)});
    EXPECT_EQ(TestDecoder().decodeFrames(fileOf({3, 32000, 2, 40, true}, pcm)).size(), 68);
}

TEST(MpegFileRender, StaysClosedWhenItCannotOpen) {
    EXPECT_FALSE(IMpegFileRender::New(boost::make_shared<OneWayStream>())->open(44100, 2, 128000, false, 3, {}));

    const auto file = MemoryFile::New();
    const auto mpeg = IMpegFileRender::New(file);
    // This open succeeds, so that the failures below have to close a render in use.
    ASSERT_TRUE(mpeg->open(44100, 2, 128000, false, 3, {}));
    // Cut to 127 kbit/s, which is no bit rate of the format.
    EXPECT_FALSE(mpeg->open(44100, 2, 127999, false, 3, {}));
    EXPECT_FALSE(mpeg->open(44000, 2, 128000, false, 3, {}));
    EXPECT_FALSE(mpeg->open(44100, 3, 128000, false, 3, {}));
    EXPECT_FALSE(mpeg->open(44100, 2, 128000, false, 4, {}));
    // The tag alone takes 29 bytes, so opening fails while it is being written.
    file->failsAt = 20;
    EXPECT_FALSE(mpeg->open(44100, 2, 128000, false, 3, titled("abc")));

    EXPECT_FALSE(mpeg->opened());
    // The render object is still there after the failure, with an empty format and taking no data.
    EXPECT_EQ(mpeg->render()->format(), Format{});
    EXPECT_EQ(mpeg->render()->write("pcm", 2), 0);
}

} // namespace vek::test
