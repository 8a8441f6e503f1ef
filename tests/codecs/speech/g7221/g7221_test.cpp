/*
 * Runs the G.722.1 codec over whole streams at 16 and 32 kHz. Two helpers carry the tests: one
 * codes samples into frames of 16-bit words, the other decodes such frames, and both keep one
 * codec state for the whole stream, so the order of the frames matters. Some tests compare with
 * the standard's vectors and are skipped where these are absent. The others work on generated
 * signals and look at silence, level, lost or damaged frames and overload.
 */
#include "codecs/speech/g7221/g7221.h"
#include "tests/support/files.h"
#include "tests/support/narrow_vectors.h"
#include "tests/support/records.h"

#include <cstring>

namespace vek::test {
namespace {

using g7221::Configuration;
using g7221::k16kHz;
using g7221::k32kHz;
using Words = std::vector<uint16_t>;

/// An empty frame is a lost one.
using Frames = std::vector<Words>;

// Thirty words a frame, which at 50 frames a second is 24 kbit/s.
constexpr int kBitsAt24k = 480;

// Codes whole frames with one state that starts at zero and carries over from frame to frame.
// Samples after the last whole frame are dropped.
Frames encode(const Configuration& rate, const Pcm& pcm, int bitsPerFrame = kBitsAt24k) {
    G7221EncoderState state{};
    Frames frames(pcm.size() / rate.frameSamples, Words(bitsPerFrame / 16));
    for (size_t i = 0; i < frames.size(); ++i)
        g7221EncodeFrame(&pcm[i * rate.frameSamples], rate.frameSamples, &state, bitsPerFrame, rate.regions,
                         frames[i].data());
    return frames;
}

Pcm decode(const Configuration& rate, const Frames& frames) {
    G7221DecoderState state;
    // A field that the init call left unset would keep this pattern and show up as wrong samples.
    std::memset(&state, 0x55, sizeof state);
    g7221DecoderInit(&state);
    Pcm pcm(frames.size() * rate.frameSamples);
    // An empty frame goes in with the lost flag set and zero bits, and still yields a frame of
    // samples.
    for (size_t i = 0; i < frames.size(); ++i)
        g7221DecodeFrame(frames[i].data(), &state, frames[i].empty(), static_cast<int32_t>(16 * frames[i].size()),
                         rate.frameSamples, rate.regions, &pcm[i * rate.frameSamples]);
    return pcm;
}

/// The codec is one frame late.
PcmView withoutDelay(const Configuration& rate, const Pcm& decoded) {
    // Decoded frame 1 thus lines up with input frame 0, and the view is one frame shorter than the
    // decoded samples.
    return PcmView(decoded).subspan(rate.frameSamples);
}

// The index counts frames of the 16 kHz size, so this does not suit 32 kHz streams.
Pcm frameOf(const Pcm& pcm, size_t index) {
    const auto first = pcm.begin() + index * k16kHz.frameSamples;
    return {first, first + k16kHz.frameSamples};
}

/// Each frame of the file is a length byte and its words.
Frames standardStream(const std::string& name) {
    // The length byte counts the bytes after it: 60 makes a record of 61 bytes and a frame of 30
    // words.
    const auto lengthOf = [](uint8_t first) { return 1 + first; };
    Frames frames;
    for (const Bytes& record : cutRecords(readBytes(standardsFile("vectors/g7221/" + name + ".frames")), lengthOf))
        std::memcpy(frames.emplace_back(record[0] / 2).data(), &record[1], record[0]);
    return frames;
}

TEST(G7221Decoder, GivesTheSamplesOfTheVectors) {
    SKIP_WITHOUT_STANDARDS();
    const std::pair<std::string, Configuration> streams[]{
        {"16k_32", k16kHz}, {"encoded_16k_24", k16kHz}, {"32k_48", k32kHz}, {"encoded_32k_24", k32kHz}};
    for (const auto& [name, rate] : streams) {
        const Pcm expected = readPcm(standardsFile("vectors/g7221/" + name + ".pcm"));
        const Pcm decoded = decode(rate, standardStream(name));
        // Compared inside EXPECT_TRUE, so that a mismatch reports its SNR and not a dump of
        // samples.
        EXPECT_TRUE(decoded == expected) << name << ": " << snr(expected, decoded) << " dB";
    }
}

TEST(G7221Encoder, GivesTheFramesOfTheVectorsAndTheirQuality) {
    SKIP_WITHOUT_STANDARDS();
    struct Case {
        Configuration rate;
        const char* audio;
        const char* stream;
        double segmentalSnr;
    };
    for (const Case& c : {Case{k16kHz, "speech_16k.wav", "encoded_16k_24", 16.2},
                          Case{k32kHz, "music_32k.wav", "encoded_32k_24", 15.1}}) {
        const Pcm audio = standardsAudio(c.audio);
        const Frames frames = encode(c.rate, audio);
        // The frames must match to the bit; the segmental SNR below then ties their decoded
        // quality to a known figure within 0.3 dB.
        EXPECT_TRUE(frames == standardStream(c.stream)) << c.audio;
        const Pcm decoded = decode(c.rate, frames);
        EXPECT_NEAR(segmentalSnr(audio, withoutDelay(c.rate, decoded), c.rate.frameSamples), c.segmentalSnr, 0.3);
    }
}

TEST(G7221Encoder, CodesZerosAsTheSilenceFramesWhichDecodeToZeros) {
    const std::pair<Configuration, Words> cases[]{
        {k16kHz, {0x0A8E, 0x30BD, 0x3F83, 0xFFFF, 0xFFF5, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x557F}},
        {k32kHz, {0x0A8E, 0x30BD, 0x3FAA, 0xAAAA, 0xA81F, 0xF800, 0, 0, 0, 0, 0, 0, 0x0007}},
    };
    for (auto [rate, silence] : cases) {
        // The rest of the 30 words is a fill of one bits: 18 words at 16 kHz and 16 at 32 kHz. The
        // loop takes its pair by value because the words grow here.
        silence.resize(kBitsAt24k / 16, 0xFFFF);
        const Pcm zeros(2 * rate.frameSamples);
        EXPECT_EQ(encode(rate, zeros), Frames(2, silence));
        EXPECT_EQ(decode(rate, Frames(2, silence)), zeros);
    }
}

TEST(G7221, CarriesTonesOfAnyLevelAlikeOnBothInstructionSets) {
    for (const Configuration& rate : {k16kHz, k32kHz})
        for (const double amplitude : {300, 10000, 32767}) {
            // Fifty frames last one second, so 50 * frameSamples is the sample rate.
            const Pcm tone = sine(1030, 50 * rate.frameSamples, 10 * rate.frameSamples, amplitude);
            const Frames frames = encode(rate, tone);
            const Pcm decoded = decode(rate, frames);
            EXPECT_GT(snr(tone, withoutDelay(rate, decoded)), 20) << rate.regions << " regions at " << amplitude;

            // Works through its lifetime: the results above were made before it existed, those
            // below while it does, and the two must agree to the bit.
            const NarrowVectors narrow;
            EXPECT_TRUE(encode(rate, tone) == frames && decode(rate, frames) == decoded);
        }
}

TEST(G7221Encoder, CutsCodesThatDoNotFitIntoAFrameThatIsStillGood) {
    // Full-scale noise needs more bits at its coarsest than these frames have.
    const Pcm loud = noise(4 * k32kHz.frameSamples);
    // 160 bits are ten words a frame, a third of what the other tests use. The output may be 1 to
    // 5 dB weaker than the input.
    const Pcm decoded = decode(k32kHz, encode(k32kHz, loud, 160));
    EXPECT_NEAR(decibels(rms(withoutDelay(k32kHz, decoded)) / rms(loud)), -3, 2);
}

// Holds ten coded frames of a tone; the tests replace some of them and look at the output frames
// around the change.
class G7221Concealment : public testing::Test {
protected:
    /// The tone shares no period with the frames, so neighbouring frames differ.
    const Frames frames = encode(k16kHz, sine(1030, 16000, 10 * k16kHz.frameSamples));

    // Overwrites a copy of the frames from index on. Index plus the number of replacements must
    // not exceed the ten frames.
    Pcm decodeWith(size_t index, const Frames& replacements) const {
        Frames changed = frames;
        std::copy(replacements.begin(), replacements.end(), changed.begin() + index);
        return decode(k16kHz, changed);
    }
};

TEST_F(G7221Concealment, RepeatsALostFrameOnceThenIsSilentAndRecovers) {
    // Frames 3, 4 and 5 are empty, thus lost. Output 3 must match a stream that really sends frame
    // 2 twice.
    const Pcm decoded = decodeWith(3, Frames(3));
    EXPECT_GT(snr(frameOf(decodeWith(3, {frames[2]}), 3), frameOf(decoded, 3)), 50);
    EXPECT_GT(rms(frameOf(decoded, 4)), 1000) << "the overlap of the repeated frame";
    EXPECT_EQ(rms(frameOf(decoded, 5)), 0);
    // Frame 6 arrives intact but still overlaps the silence before it, so the comparison with the
    // undisturbed stream waits until frame 7.
    EXPECT_GT(snr(frameOf(decode(k16kHz, frames), 7), frameOf(decoded, 7)), 50);
}

TEST_F(G7221Concealment, TreatsADamagedFrameAsLost) {
    const Words silence = encode(k16kHz, Pcm(k16kHz.frameSamples))[0];
    Words zeroInTheFill = silence;
    // The silence frame ends in fill of one bits, so a single zero there marks it as damaged.
    zeroInTheFill.back() = 0xFFFE;
    const Words cutShort(frames[3].begin(), frames[3].begin() + 2);
    Words powersOutOfRange = silence;
    // 0x0A8E becomes 0x028E: the top five bits go from 1 to 0.
    powersOutOfRange[0] -= 1 << 11; // The first power, and with it the others, which were at the lower limit.
    const Pcm lost = frameOf(decodeWith(3, Frames(1)), 3);
    for (const Words& damaged : {zeroInTheFill, cutShort, powersOutOfRange})
        EXPECT_EQ(frameOf(decodeWith(3, {damaged}), 3), lost) << damaged.size() << " words";
}

TEST(G7221Decoder, SaturatesALoudFrameInsteadOfTurningItsPeaksOver) {
    // One line, in a frame that was halved, whose wave is the same but for its size in both runs.
    const auto play = [](int16_t size) {
        G7221DecoderState state;
        g7221DecoderInit(&state);
        // The frame is then flagged as lost, which makes the decoder play the coefficients planted
        // here as those of the previous frame.
        state.previousScaleShift = -1;
        state.previousCoefficients[4] = size;
        Pcm pcm(k16kHz.frameSamples);
        g7221DecodeFrame(nullptr, &state, 1, 0, k16kHz.frameSamples, k16kHz.regions, pcm.data());
        return pcm;
    };
    const Pcm soft = play(3000);
    const Pcm loud = play(30000);
    for (size_t i = 0; i < soft.size(); ++i)
        ASSERT_GE(soft[i] * loud[i], 0) << i;
}

} // namespace
} // namespace vek::test
