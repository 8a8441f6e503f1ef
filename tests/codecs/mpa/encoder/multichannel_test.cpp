/*
 * Checks layer II streams with more than two channels. Each channel gets a tone of its own, so a
 * tone found in the wrong place shows a channel that was swapped or not separated. The streams are
 * taken apart by the decoder's own stages to get all channels, and also played by ffmpeg and
 * mpg123, which hear the stereo mix. The LFE comes last both in the input and in the
 * reconstruction.
 */
#include "codecs/mpa/decoder/layer2.h"
#include "tests/codecs/mpa/encoder/test_encoder.h"
#include "tests/support/files.h"
#include "tests/support/peers.h"

#include <gtest/gtest.h>

namespace vek::test {
namespace {

constexpr int kFrames = 16;
constexpr double kAmplitude = 5000;
constexpr double kLfeHertz = 60;

/// Left, right, centre, left surround and right surround.
constexpr std::array<double, 5> kHertz{400, 900, 1700, 2300, 3100};

Bytes encodeTones(const MpaEncoderParameters& parameters, double lfeAmplitude = kAmplitude) {
    TestEncoder encoder(parameters);
    // Lengths and tones are counted at the input rate, even where the encoder raises it.
    const size_t samples = kFrames * encoder.stream().frameSamples;
    std::vector<Pcm> channels;
    for (int channel = 0; channel < encoder.stream().codedChannels(); ++channel)
        channels.push_back(sine(kHertz[channel], parameters.sampleRate, samples, kAmplitude));
    if (encoder.stream().lfe)
        channels.push_back(sine(kLfeHertz, parameters.sampleRate, samples, lfeAmplitude));
    return encoder.encode(interleave(channels));
}

/// All channels by the decoder's own stages, since its entry point gives no more than two. The first frames, in which
/// the tones set in, are left out.
std::vector<Pcm> reconstruct(const Bytes& stream, size_t channelCount) {
    // The state and the filter banks carry history from frame to frame, so they live as long as
    // the stream, with one bank for each channel.
    const auto state = std::make_unique<mpa::decoder::Layer2State>();
    std::array<MpaSynthesisState, mpa::kMaxChannelSlots> banks{};
    std::vector<Pcm> channels(channelCount);
    for (const auto& [header, bytes] : framesOf(stream)) {
        // Refers into the state, so it shows what the decoding of each frame has just put there.
        const mpa::Extension& extension = state->extension;
        EXPECT_TRUE(mpaL2DecodeFrame(*state, header, bytes));
        EXPECT_EQ(extension.slots() + extension.header.lfe, channelCount) << "the extension's CRC failed";
        for (int channel = 0; channel < std::ssize(channels); ++channel) {
            std::array<float, mpa::kMaxFrameSamples> samples{};
            // Channels below slots() come from the subband filter. The index after them is the
            // LFE, which has samples of its own and is interpolated up to the full rate.
            if (channel < extension.slots())
                mpa::synthesise(banks[channel], state->subbandSamples[channel].data(), mpa::kMaxSlots, samples.data());
            else
                mpa::interpolateLfe(mpaMcDecodeLfe(extension.lfe), state->lfeHistory, samples);
            std::ranges::transform(samples, std::back_inserter(channels[channel]), roundToI16);
        }
    }
    for (Pcm& channel : channels)
        channel.erase(channel.begin(), channel.begin() + 2 * mpa::kMaxFrameSamples);
    return channels;
}

} // namespace

TEST(MpaMultichannelEncoder, CarriesADifferentToneInEachChannel) {
    const struct {
        int inputRate, channels, bitrate, codedRate;
    } cases[] = {
        {48000, 6, 384, 48000}, {32000, 5, 320, 32000}, {22050, 4, 256, 44100},
        {12000, 3, 192, 48000}, {44100, 3, 160, 44100}, // Here the extension's allocation table is not that of the
                                                        // base.
    };
    // Tones are measured at the coded rate: 22050 Hz is raised to 44100 and 12000 Hz to 48000.
    for (const auto& [inputRate, count, bitrate, codedRate] : cases) {
        const MpaEncoderParameters parameters{inputRate, count, 2, bitrate, 0, MPA_STEREO_MODE_JOINT};
        SCOPED_TRACE(describe(parameters));
        const std::vector<Pcm> channels = reconstruct(encodeTones(parameters), count);
        // Here an even count means that the last channel is an LFE: 6 is five and one, 4 is three
        // and one. Otherwise -1 matches no channel.
        const auto hertzOf = [lfe = count % 2 == 0 ? count - 1 : -1](int channel) {
            return channel == lfe ? kLfeHertz : kHertz[channel];
        };
        for (int channel = 0; channel < count; ++channel)
            for (int tone = 0; tone < count; ++tone) {
                // The base pair carries a mix, so a channel is alone only after the mix has been
                // undone. -20 dB allows the other tones an amplitude of 500.
                const double level = decibels(amplitudeAt(channels[channel], hertzOf(tone), codedRate) / kAmplitude);
                if (tone == channel)
                    EXPECT_NEAR(level, 0, 0.5) << channel;
                else
                    EXPECT_LT(level, -20) << "tone " << tone << " in channel " << channel;
            }
    }
}

TEST(MpaMultichannelEncoder, ClipsALoudLfeInsteadOfWrappingIt) {
    const Pcm lfe = reconstruct(encodeTones({48000, 4, 2, 256, 0, MPA_STEREO_MODE_STEREO}, 32000), 4).back();
    // A sine has an amplitude of 1.41 times its RMS, and clipped to a square wave still 1.27.
    // Wrapping would move energy to other frequencies and push the ratio down.
    EXPECT_GT(amplitudeAt(lfe, kLfeHertz, 48000), 1.2 * rms(lfe));
    // Near silence could pass the ratio alone.
    EXPECT_GT(rms(lfe), 5000);
}

TEST(MpaMultichannelEncoder, PlaysAsAStereoMixInOrdinaryDecoders) {
    const TempFolder folder;
    const auto file = folder / "surround.mp2", raw = folder / "pair.raw";
    writeBytes(file, encodeTones({48000, 6, 2, 384, 0, MPA_STEREO_MODE_STEREO}));
    for (const bool byFfmpeg : {false, true}) {
        // Both players must succeed without printing anything, and ffmpeg is told to check the CRC
        // as well.
        EXPECT_EQ(byFfmpeg ? mustRun("ffmpeg -y -v error -err_detect crccheck -i", file, "-f s16le", raw)
                           : mustRun("mpg123 -q -O", raw, file),
                  "");
        const Pcm pair = readPcm(raw);
        ASSERT_EQ(pair.size(), 2 * kFrames * 1152);
        // Each side takes its own channel at 1 / (1 + sqrt(2)) = 0.414, and the centre and its
        // surround at 0.707 of that, 0.293. The three add up to 1, so full channels cannot
        // overload the mix.
        const std::array<std::array<double, 5>, 2> shares{{{0.414, 0, 0.293, 0.293, 0}, {0, 0.414, 0.293, 0, 0.293}}};
        for (int side = 0; side < 2; ++side)
            for (size_t tone = 0; tone < kHertz.size(); ++tone)
                EXPECT_NEAR(amplitudeAt(channelOf(pair, side, 2), kHertz[tone], 48000) / kAmplitude, shares[side][tone],
                            0.03);
    }
}

} // namespace vek::test
