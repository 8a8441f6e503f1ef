/*
 * Checks the encoder from the outside, by its status codes and by the streams it writes.
 * TestEncoder turns PCM into a stream, which is then split into frames, decoded by TestDecoder or
 * played by mpg123, and the result is counted or measured against the input as a signal-to-noise
 * ratio. The list of extreme parameters serves both the test of hostile input and the one that
 * counts allocations. Tests on music need the standards' audio and are skipped without it; those
 * that run mpg123 or lame pass files through a temporary folder.
 */
#include "tests/codecs/mpa/encoder/test_encoder.h"
#include "tests/support/allocations.h"
#include "tests/support/files.h"
#include "tests/support/narrow_vectors.h"
#include "tests/support/peers.h"

#include <gtest/gtest.h>

namespace vek::test {
namespace {

constexpr MpaStereoMode kStereo = MPA_STEREO_MODE_STEREO, kJoint = MPA_STEREO_MODE_JOINT;

// clang-format off
const std::vector<MpaEncoderParameters> kExtremes{
    {48000, 2, 1, 64, 0, kStereo},  {32000, 1, 1, 448, 0, kStereo}, {12000, 2, 1, 48, 0, kStereo},
    {24000, 2, 2, 8, 0, kJoint},    {48000, 2, 2, 32, 0, kJoint},   {32000, 2, 2, 384, 0, kStereo},
    {8000, 1, 2, 160, 0, kStereo},  {48000, 6, 2, 32, 0, kStereo},  {8000, 6, 2, 384, 0, kStereo},
    {24000, 2, 3, 8, 0, kJoint},    {22050, 2, 3, 8, 0, kStereo},   {12000, 1, 3, 8, 0, kStereo},
    {24000, 2, 3, 16, 1, kStereo},  {16000, 1, 3, 160, 0, kStereo}, {48000, 2, 3, 32, 0, MPA_STEREO_MODE_MIDDLE_SIDE},
    {32000, 1, 3, 320, 0, kStereo}, {32000, 2, 3, 320, 0, kJoint},  {48000, 2, 3, 40, 1, kJoint},
    {32000, 1, 3, 320, 1, kStereo},
};
// clang-format on

/// Silence that fills any reservoir, the hardest signals straight after it, and nearly nothing.
Pcm hostileSignal(const MpaStreamSetup& stream) {
    // Counts the samples of all channels, so that the pieces below are whole frames and the test
    // can work out how many frames to expect.
    const size_t frame = stream.frameSamples * stream.inputChannels();
    // Short frames can put little aside each, so it takes many more of them to fill a reservoir.
    const size_t silentFrames = stream.frameLength < 100 ? 60 : 4;
    return joined<int16_t>({Pcm(silentFrames * frame), noise(4 * frame), squareWave(2, 3 * frame), Pcm(2 * frame),
                            squareWave(600, 3 * frame), Pcm(3 * frame, INT16_MIN), noise(3 * frame, 1)});
}

Pcm playedByMpg123(const std::filesystem::path& file) {
    const auto raw = std::filesystem::path(file).replace_extension("raw");
    // The output must be empty as well, so that a complaint by mpg123 about the stream fails the
    // test even if it plays on.
    EXPECT_EQ(mustRun("mpg123 -q -O", raw, file), "");
    return readPcm(raw);
}

double snrThroughMpg123(const MpaEncoderParameters& parameters, PcmView pcm) {
    const TempFolder folder;
    TestEncoder encoder(parameters);
    writeBytes(folder / "ours.mpa", encoder.encode(pcm));
    const Pcm played = playedByMpg123(folder / "ours.mpa");
    // What is played starts late by the encoder's delay, which is counted per channel, hence the
    // factor. Unless it is skipped, the two signals are out of step and the ratio means nothing.
    return snr(pcm, PcmView(played).subspan(mpaEncoderDelay(encoder.stream()) * parameters.channels));
}

} // namespace

// More than two channels, or none, are accepted or refused by layer first: outside Layer II they
// give MPA_STATUS_BAD_LAYER, even where the bit rate of 127 is wrong too. In Layer II, 0 and 7
// channels are a bad parameter.
TEST(MpaEncoder, RefusesWhatNoStreamCanHave) {
    // clang-format off
    const std::pair<MpaEncoderParameters, MpaStatus> cases[] = {
        {{96000, 2, 3, 128, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 2, 0, 128, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 2, 4, 128, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 2, 3, 128, 2, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 2, 3, 127, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 2, 3, 0, 0, kStereo},   MPA_STATUS_BAD_PARAMETER},
        {{22050, 2, 3, 192, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 2, 1, 32, 0, kStereo},  MPA_STATUS_BAD_PARAMETER},
        {{44100, 1, 2, 224, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 0, 2, 128, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{44100, 7, 2, 128, 0, kStereo}, MPA_STATUS_BAD_PARAMETER},
        {{22050, 3, 2, 144, 0, kStereo}, MPA_STATUS_BAD_PARAMETER}, // It would be coded at 44100 Hz.
        {{44100, 3, 3, 127, 0, kStereo}, MPA_STATUS_BAD_LAYER},
        {{44100, 0, 1, 128, 0, kStereo}, MPA_STATUS_BAD_LAYER},
    };
    // clang-format on
    for (const auto& [parameters, status] : cases)
        EXPECT_EQ(initEncoder(parameters, nullptr, nullptr), status) << describe(parameters);
}

TEST(MpaEncoder, RefusesNullArguments) {
    TestEncoder encoder({44100, 1, 2, 64, 0, kStereo});
    Bytes out(encoder.stream().outputRoom);
    const Pcm pcm(1152);
    int32_t count = 0;
    EXPECT_EQ(mpaEncodeFrame(nullptr, pcm.data(), &count, encoder.block()), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaEncodeFrame(out.data(), nullptr, &count, encoder.block()), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaEncodeFrame(out.data(), pcm.data(), nullptr, encoder.block()), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaEncodeFrame(out.data(), pcm.data(), &count, nullptr), MPA_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(mpaEncoderGetFrameSamples(0, nullptr, 1, 2), MPA_STATUS_NULL_ARGUMENT);
}

TEST(MpaEncoder, CodesTheLowestRatesAndAllMultichannelInputAtHigherRates) {
    const struct {
        MpaEncoderParameters parameters;
        int codedRate, frameSamples;
    } cases[] = {
        {{8000, 1, 3, 8, 0, kStereo}, 16000, 288},    {{11025, 2, 1, 64, 0, kStereo}, 22050, 192},
        {{24000, 2, 2, 64, 0, kStereo}, 24000, 1152}, {{16000, 5, 2, 256, 0, kStereo}, 32000, 576},
        {{12000, 3, 2, 192, 0, kStereo}, 48000, 288},
    };
    for (const auto& [parameters, codedRate, frameSamples] : cases) {
        TestEncoder encoder(parameters);
        const MpaStreamSetup& stream = encoder.stream();
        int32_t samples = 0;
        mpaEncoderGetFrameSamples(stream.upsamplingShift, &samples, stream.header.id, stream.header.layer);
        // The count is of input samples per channel, before the rate is raised. 12000 Hz coded at
        // 48000 Hz is a factor of 4, so a Layer II frame of 1152 samples takes 1152 / 4 = 288.
        EXPECT_EQ(samples, frameSamples) << describe(parameters);
        // Exactly one frame of input must give one frame at once, with nothing held back for a
        // later call.
        const auto frames = framesOf(encoder.encode(Pcm(frameSamples * parameters.channels)));
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames[0].header.sampleRate(), codedRate);
    }
}

TEST(MpaEncoder, GivesASoundFrameForEachOfAHostileSignalAtTheExtremeBitRates) {
    for (const MpaEncoderParameters& parameters : kExtremes) {
        SCOPED_TRACE(describe(parameters));
        TestEncoder encoder(parameters);
        const Pcm pcm = hostileSignal(encoder.stream());
        const size_t frames = pcm.size() / parameters.channels / encoder.stream().frameSamples;
        const Bytes stream = encoder.encode(pcm);
        EXPECT_EQ(framesOf(stream).size(), frames);
        // The decoder refuses frames of more than two channels, so for those only the number of
        // frames is checked.
        if (parameters.channels <= 2) {
            EXPECT_EQ(TestDecoder().decodeFrames(stream).size(), frames);
        }

        const NarrowVectors narrow;
        // The encoder is built anew while `narrow` is alive, and must write the same stream to the
        // byte. A plain comparison keeps a failure from printing both streams.
        EXPECT_TRUE(TestEncoder(parameters).encode(pcm) == stream);
    }
}

TEST(MpaEncoder, AllocatesNothingForAFrame) {
    for (const MpaEncoderParameters& parameters : kExtremes) {
        TestEncoder encoder(parameters);
        const Pcm pcm = noise(1152 * 6);
        const size_t beforeBuffer = allocationCount();
        Bytes out(encoder.stream().outputRoom);
        // Proves that the counter works: one buffer must raise it by exactly one. If it stood
        // still, the check after the frames would show nothing.
        ASSERT_EQ(allocationCount(), beforeBuffer + 1);
        for (int32_t frame = 0, count = 0; frame < 4; ++frame)
            mpaEncodeFrame(out.data(), pcm.data(), &count, encoder.block());
        const size_t after = allocationCount();
        EXPECT_EQ(after, beforeBuffer + 1) << describe(parameters);
    }
}

TEST(MpaEncoder, KeepsMusicCleanerTheMoreBitsItHas) {
    SKIP_WITHOUT_STANDARDS();
    const Pcm music = standardsAudio("music_32k.wav");
    for (const int layer : {1, 2, 3}) {
        // From 0, so the lowest bit rate must itself exceed 3 dB, and each higher one must gain
        // more than 3 dB on the one before.
        double before = 0;
        for (const int bitrate : {64, 96, 192}) {
            const MpaEncoderParameters parameters{32000, 1, layer, bitrate, 0, MPA_STEREO_MODE_NONE};
            const double measured = snr(music, throughCodec(parameters, music));
            EXPECT_GT(measured, before + 3) << describe(parameters);
            before = measured;
        }
    }
}

TEST(MpaEncoder, ReachesSeventeenDecibelsOnStereoMusicInLayerIIAndInJointStereoLayerIII) {
    SKIP_WITHOUT_STANDARDS();
    const Pcm music = standardsAudio("music_44k.wav");
    // Ten seconds of stereo, 882000 values. The limits in decibels hold for this recording and
    // would mean little for another.
    ASSERT_EQ(music.size(), 10 * 44100 * 2);
    for (MpaEncoderParameters parameters :
         {MpaEncoderParameters{44100, 2, 2, 192, 0, kStereo}, {44100, 2, 3, 128, 0, kJoint}}) {
        SCOPED_TRACE(describe(parameters));
        const double measured = snrThroughMpg123(parameters, music);
        EXPECT_GE(measured, 17);
        // `parameters` is the loop's own copy, so it can be changed for a second run. Twice the
        // bit rate in Layer III, and a third more in Layer II, must gain over 1 dB.
        parameters.kbitPerSecond = 256;
        EXPECT_GT(snrThroughMpg123(parameters, music), measured + 1);
    }
}

// The two channels of this music are nearly alike, so coding them apart costs any encoder several decibels.
TEST(MpaEncoder, CodesLeftAndRightInLayerIIIAsCleanlyAsLameDoes) {
    SKIP_WITHOUT_STANDARDS();
    const Pcm music = standardsAudio("music_44k.wav");
    const TempFolder folder;
    // `-m s` keeps lame from joint stereo, so that both encoders code the channels apart at the
    // same bit rate.
    mustRun("lame --quiet -m s -b 128", standardsFile("audio/music_44k.wav"), folder / "lame.mp3");
    // Only our own stream has its delay skipped by hand. mpg123 trims lame's by the tag that lame
    // writes into the file.
    EXPECT_GE(snrThroughMpg123({44100, 2, 3, 128, 0, kStereo}, music), snr(music, playedByMpg123(folder / "lame.mp3")));
    EXPECT_GE(snrThroughMpg123({44100, 2, 3, 160, 0, kStereo}, music), 17);
}

} // namespace vek::test
