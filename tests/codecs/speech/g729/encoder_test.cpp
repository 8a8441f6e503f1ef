/*
 * Feeds the G.729 encoder made-up signals and looks at the frames it writes, at its state and at
 * what a decoder makes of them. One group changes the mode from frame to frame and requires the
 * two states to stay equal. Others check the choice between speech, backward LPC and background
 * noise, and the behaviour at extremes. Several tests write into the encoder's state to reach a
 * condition that a short signal would not bring about.
 */
#include "tests/codecs/speech/g729/streams.h"

#include <cmath>
#include <set>

namespace vek::test {
namespace {

using namespace g729;

constexpr std::array kModes{G729_MODE_8K, G729_MODE_8K_FAST, G729_MODE_6K4, G729_MODE_11K8};

/// Draws each frame's mode from `modes`. In every other chord it does so only now and then, and rests at 11.8 kbit/s,
/// so that backward LPC can start. Calls `compare` with both states after each frame.
template <class Compare>
void switchModes(const std::vector<G729Mode>& modes, const Compare& compare) {
    const Pcm input = chordsWithPauses(900);
    const Bytes draws = randomBytes(input.size() / kFrameSamples);
    Encoder encoder(true);
    Decoder decoder;
    std::set<std::pair<G729FrameType, bool>> kinds;
    // The loop ends at the first failure, since states that have parted would fail again on nearly
    // every later frame.
    for (size_t i = 0; i < draws.size() && !testing::Test::HasFailure(); ++i) {
        // In each 400 frames, the first 100 rest at 11.8 kbit/s except where i divides by 12, and
        // the other 300 are all drawn. Frame 24 is drawn, 25 is not, and 100 to 399 all are.
        const G729Mode mode = i % 400 >= 100 || i % 12 == 0 ? modes[draws[i] % modes.size()] : G729_MODE_11K8;
        const Stream frame = encoder.encode(PcmView(input).subspan(i * kFrameSamples, kFrameSamples), mode);
        decoder.decode(frame);
        kinds.emplace(frame[0].type, isBackward(frame[0]));
        SCOPED_TRACE(i);
        compare(*encoder.get(), *decoder.get());
    }
    // Both 8 kbit/s modes write the same frame type. Four modes thus give 8, 6.4 and 11.8 kbit/s,
    // backward 11.8, SID and no frame, which is 6. Without 6.4 kbit/s there are 5, for three
    // modes.
    EXPECT_EQ(kinds.size(), 2 + modes.size()) << "each rate, backward frames, SID frames and gaps";
}

TEST(G729Encoder, StaysInStepWithTheDecoderWhileTheModeChanges) {
    switchModes({kModes.begin(), kModes.end()}, [](const G729EncoderState& encoder, const G729DecoderState& decoder) {
        // Later frames are predicted from these values, so a difference in any of them would carry
        // on into the frames that follow.
        EXPECT_TRUE(std::equal(&encoder.excitation[0], &encoder.excitation[kExcitationPast], &decoder.excitation[0]));
        EXPECT_EQ(encoder.previousQuantizedLsp, decoder.previousLsp);
        EXPECT_EQ(encoder.pastQuantizedEnergies, decoder.pastQuantizedEnergies);
    });
    // Only the decoder disperses the pulses of 6.4 kbit/s. Without that rate even the synthesis is the same.
    switchModes({G729_MODE_8K, G729_MODE_8K_FAST, G729_MODE_11K8}, [](const auto& encoder, const auto& decoder) {
        EXPECT_EQ(encoder.synthesisHistory, decoder.synthesisHistory);
    });
}

TEST(G729Encoder, CodesSteadyMusicWithBackwardLpcAndNeverAsNoise) {
    const Pcm music = chord(600 * kFrameSamples);
    const Stream stream = Encoder(true).encode(music, G729_MODE_11K8);
    EXPECT_FALSE(isBackward(stream[0]));
    EXPECT_GT(std::count_if(stream.begin(), stream.end(), isBackward), 500);
    EXPECT_EQ(countOf(stream, G729_FRAME_11K8), stream.size());
    EXPECT_GT(codingSnr(music, Decoder().decode(stream)), 15);

    // The control for the count above: at 8 kbit/s the same music does lose frames to the
    // detector.
    const Stream at8k = Encoder(true).encode(music, G729_MODE_8K);
    EXPECT_LT(countOf(at8k, G729_FRAME_8K), at8k.size()) << "the voice detector alone takes it for background";
}

TEST(G729Encoder, DescribesBackgroundNoiseOnlyNowAndThenAndKeepsItsLevel) {
    Pcm background = noise(300 * kFrameSamples, 100);
    // A quarter of the amplitude is a drop of 12 dB from frame 200 on.
    std::for_each(background.begin() + 200 * kFrameSamples, background.end(), [](int16_t& sample) { sample /= 4; });
    for (const G729Mode mode : kModes) {
        const Stream stream = Encoder(true).encode(background, mode);
        const Pcm heard = Decoder().decode(stream);
        // The first stretch, frames 150 to 199, ends where the level drops. The second starts 50
        // frames after it, which leaves time for a new description. A tolerance of 4 dB is too
        // small to hide a level that stayed 12 dB too high.
        for (const size_t first : {150, 250}) {
            const auto stretch = [=](PcmView pcm) { return pcm.subspan(first * kFrameSamples, 50 * kFrameSamples); };
            EXPECT_GT(countOf({&stream[first], &stream[first] + 50}, G729_FRAME_NONE), 35U) << mode;
            EXPECT_NEAR(decibels(rms(stretch(heard)) / rms(stretch(background))), 0, 4)
                << "the energy index errs on the quiet side";
        }
    }
}

TEST(G729Encoder, CodesExtremeSignalsInEveryModeAndCodecType) {
    for (const G729Mode mode : kModes) {
        for (const int32_t codecType : {kG729FullCodec, kG729ReducedCodec}) {
            // Detection goes with the reduced type here, so the full type is run without it.
            Encoder encoder(codecType == kG729ReducedCodec, codecType);
            Decoder decoder;
            for (const Pcm& signal :
                 {Pcm(800), squareWave(2, 4000), squareWave(300, 4000), noise(4000), sine(150, 8000, 8000, 32767)})
                decoder.decode(encoder.encode(signal, mode));
            // A steady tone could be taken for background, so detection is turned off first. The
            // tone runs through the same two states as the extremes, and damage left in them would
            // lower its SNR.
            encoder->vadEnabled = 0;
            const Pcm tone = sine(440, 8000, 8000);
            EXPECT_GT(codingSnr(tone, decoder.decode(encoder.encode(tone, mode))), 10) << mode;
        }
    }
}

TEST(G729Encoder, MeetsNoDenormalsInTheSilenceAfterASound) {
    Encoder encoder;
    encoder.encode(noise(800), G729_MODE_8K);
    EXPECT_FALSE(meetsDenormals([&] { encoder.encode(Pcm(8000), G729_MODE_8K); }));
}

TEST(G729Encoder, HoldsThePitchGainDownWhenAnErrorWouldHaveGrownTooFar) {
    Pcm swell = sine(200, 8000, 20 * kFrameSamples, 30000);
    // The envelope grows by 1.003 a sample, which is about 1.13 over the 40 samples of a 200 Hz
    // period, so the best pitch gain lies above 1. The cast keeps the difference from being taken
    // in unsigned numbers, where it would wrap.
    for (size_t n = 0; n < swell.size(); ++n)
        swell[n] = static_cast<int16_t>(swell[n] * std::pow(1.003, static_cast<double>(n) - swell.size()));
    const auto largestGain = [&](float growth) {
        Encoder encoder;
        float largest = 0;
        for (size_t n = 0; n < swell.size(); n += kFrameSamples) {
            // The encoder updates these errors as it codes, so they are set again before each
            // frame.
            encoder->tamingErrors.fill(growth);
            encoder.encode(PcmView(swell).subspan(n, kFrameSamples), G729_MODE_8K);
            largest = std::max(largest, encoder->pitchHistory.pitchGainHistory[1]);
        }
        return largest;
    };
    // The limit lies between these two values: 60000 still lets the gain rise and 60001 holds it
    // below 1.
    EXPECT_GT(largestGain(60000), 1.05F);
    EXPECT_LT(largestGain(60001), 1);
}

TEST(G729Encoder, CountsFramesWithoutReturningToTheStart) {
    Encoder encoder;
    // The counter is put at its last value, so that a single frame shows where it goes on. It must
    // come back to 256 and not to 0, where a new stream begins.
    encoder->frameCounter = INT16_MAX;
    encoder.encode(Pcm(kFrameSamples), G729_MODE_8K);
    EXPECT_EQ(encoder->frameCounter, 256);
}

} // namespace
} // namespace vek::test
