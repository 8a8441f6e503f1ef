/*
 * Tests the G.723.1 encoder at both rates, with and without voice detection. Its frames are
 * compared with those of the standard's encoder and decoded both here and by ffmpeg. A further
 * test runs encoder and decoder side by side and compares their states after each frame. The input
 * is either the standard's speech or generated signals that resemble speech or go to extremes. The
 * last tests look at single options.
 */
#include "codecs/speech/g7231/frame_format.h"
#include "tests/codecs/speech/g7231/streams.h"
#include "tests/support/narrow_vectors.h"
#include "tests/support/peers.h"

#include <gmock/gmock.h>

#include <set>

namespace vek::test {
namespace {

using namespace g7231;

// Decoded sample 60 corresponds to input sample 0, so comparisons skip this many decoded samples.
constexpr size_t kDelay = 60;

// One way to run the encoder. The vector names both the standard's stream and the test, the
// options are added to the encoder's defaults, and the least segmental SNR is in dB.
struct Mode {
    const char* vector;
    Rate rate;
    uint32_t options;
    double leastSnr;

    // Lets GoogleTest print the name of a failing mode in place of its raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Mode& mode) { return out << mode.vector; }
};

class G7231Encoder : public testing::TestWithParam<Mode> {
protected:
    // Starts a fresh encoder for each call. It reads the test parameter, so it can be called only
    // while a parameterized test runs.
    static Frames encode(PcmView pcm, uint8_t filler = 0) {
        Encoder encoder(filler);
        encoder->options |= GetParam().options;
        return encoder.encode(pcm, GetParam().rate);
    }
};

INSTANTIATE_TEST_SUITE_P(, G7231Encoder,
                         testing::Values(Mode{"encoded_6k3", Rate::Kbit6k3, 0, 10.4},
                                         Mode{"encoded_6k3_dtx", Rate::Kbit6k3, kG7231VoiceDetection, 10.4},
                                         Mode{"encoded_5k3", Rate::Kbit5k3, 0, 9.4},
                                         Mode{"encoded_5k3_dtx", Rate::Kbit5k3, kG7231VoiceDetection, 9.4}),
                         [](const auto& each) { return each.param.vector; });

/// Voiced sounds of a short and a long pitch, and a hiss, between pauses of two levels.
Pcm speechLike() {
    // A decaying sine that restarts with each period, over faint noise. At 8 kHz a period of 40
    // samples is 200 Hz and one of 110 is about 73 Hz; each burst peaks near 4430 at its sample 3.
    const auto voiced = [](size_t period) {
        Pcm buzz = noise(15 * kFrameSamples, 100, period);
        for (size_t n = 0; n < buzz.size(); ++n)
            buzz[n] += 6000 * std::exp(-0.1 * (n % period)) * std::sin(0.5 * (n % period));
        return buzz;
    };
    return joined<int16_t>({voiced(40), noise(20 * kFrameSamples, 20), voiced(110), noise(5 * kFrameSamples, 2000),
                            noise(20 * kFrameSamples, 8)});
}

/// What drives the filters and the sums to their limits.
Pcm extremes() {
    // Whole frames in each part, so that callers can step through the joined signal frame by
    // frame.
    constexpr size_t kLength = 8 * kFrameSamples;
    return joined<int16_t>({squareWave(2, kLength), Pcm(kLength, 0), squareWave(20, kLength), noise(kLength),
                            Pcm(kLength, INT16_MIN), Pcm(kLength, INT16_MAX), squareWave(142, kLength),
                            noise(kLength, 1), sine(60, 8000, kLength, 32767), sine(3950, 8000, kLength, 32767)});
}

TEST_P(G7231Encoder, WritesTheFramesOfTheStandardsEncoder) {
    SKIP_WITHOUT_STANDARDS();
    const Pcm speech = standardsAudio("speech_8k.wav");
    const Frames expected = standardStream(GetParam().vector);
    const Frames actual = encode(speech);

    EXPECT_EQ(firstDifference(actual, expected), expected.size());
    const Pcm decoded = Decoder().decode(actual);
    EXPECT_GE(segmentalSnr(speech, PcmView(decoded).subspan(kDelay), kFrameSamples), GetParam().leastSnr);
}

TEST_P(G7231Encoder, IsDecodedByFfmpegToTheSameSamples) {
    // Without the standard's files the generated signal alone is coded, so this test still runs.
    const Frames frames =
        encode(joined<int16_t>({speechLike(), haveStandards() ? standardsAudio("speech_8k.wav") : Pcm{}}));
    std::set<size_t> sizes;
    for (const Bytes& frame : frames)
        sizes.insert(frame.size());
    // Voice detection is the one option that the modes set. With it the stream must contain all
    // three frame types, otherwise the comparison below would not cover them.
    EXPECT_EQ(sizes.size(), GetParam().options ? 3 : 1) << "speech, SID and untransmitted frames";

    const TempFolder folder;
    writeBytes(folder / "frames", joined(frames));
    // Without -nostdin ffmpeg could read from the input of the test run.
    mustRun("ffmpeg -nostdin -f g723_1 -i", folder / "frames", "-f s16le", folder / "samples");
    const Pcm ours = Decoder().decode(frames);
    EXPECT_EQ(firstDifference(readPcm(folder / "samples"), ours), ours.size());
}

TEST_P(G7231Encoder, KeepsTheSameExcitationAsTheDecoder) {
    const Pcm input = joined<int16_t>({speechLike(), extremes()});
    for (const uint32_t highPass : {kG7231HighPass, 0U}) {
        Encoder encoder;
        // Assigned, not added to the defaults, so that the high-pass filter is really off in the
        // second round.
        encoder->options = GetParam().options | highPass;
        Decoder decoder;
        for (size_t start = 0; start < input.size(); start += kFrameSamples) {
            decoder.decode(encoder.encode(PcmView(input).subspan(start, kFrameSamples), GetParam().rate));
            // The encoder predicts from its own copy of the decoder's past. If the two drifted
            // apart, each later frame would be decoded from a different history than it was coded
            // for.
            ASSERT_EQ(encoder->prevExcitation, decoder->excitationHistory) << start;
            ASSERT_EQ(encoder->prevLsp, decoder->prevLsp) << start;
            // All scratch memory taken during the frame has been given back.
            ASSERT_EQ(encoder->scratch.top, encoder->scratch.base);
        }
    }
}

TEST_P(G7231Encoder, DependsNeitherOnWhatItsMemoryHeldNorOnTheVectorWidth) {
    const Pcm input = joined<int16_t>({speechLike(), extremes()});
    const Frames frames = encode(input);
    const NarrowVectors narrow;
    // Different memory contents and narrow vectors are tried together, against a run with neither.
    EXPECT_EQ(firstDifference(encode(input, 0xA5), frames), frames.size());
}

TEST(G7231EncoderOptions, DcPassesOnlyWithoutTheHighPass) {
    const Pcm offset(10 * kFrameSamples, 1000);
    Encoder encoder;
    encoder.encode(offset);
    // The high-pass filter is on by default and takes the constant out completely.
    EXPECT_THAT(encoder->prevSpeech, testing::Each(0));

    encoder->options &= ~kG7231HighPass;
    encoder.encode(offset);
    // Input is halved before it is kept, so 1000 becomes 500. The encoder goes on from the run
    // above; ten frames are enough to replace what it held.
    EXPECT_THAT(encoder->prevSpeech, testing::Each(500));
}

TEST(G7231EncoderOptions, ASteadyToneStaysVoiceAndKeepsToTheWeakPitchGains) {
    Encoder encoder;
    encoder->options |= kG7231VoiceDetection;
    const Frames frames = encoder.encode(sine(1000, 8000, 100 * kFrameSamples, 300));
    // The first five frames are left out, as the encoder must first recognize the tone.
    for (const Bytes& frame : std::span(frames).subspan(5)) {
        G7231FrameParams params;
        g7231UnpackFrame(frame.data(), params);
        ASSERT_EQ(params.frameKind, FrameKind::Speech);
        // The limit goes with the gain table: lags below 58 use the small table and stop before
        // entry 51, longer ones use the large table and stop before 93.
        for (int sub = 0; sub < kSubframes; ++sub)
            ASSERT_LT(params.adaptiveGainIndex[sub], params.lagOf(sub) < 58 ? 51 : 93);
    }
}

} // namespace
} // namespace vek::test
