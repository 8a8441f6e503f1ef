/*
 * Tests the G.723.1 decoder on the standard's streams, on hand-made frames and on random bytes.
 * Hand-made frames start as a parameter struct that is packed into bytes, and an empty frame
 * stands for an erased one. A decoder object keeps its state between calls, so tests either feed
 * it step by step or take a fresh one for an independent run. Most checks compare two runs or the
 * level of the output.
 */
#include "codecs/speech/g7231/frame_format.h"
#include "tests/codecs/speech/g7231/streams.h"
#include "tests/support/narrow_vectors.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace g7231;

class G7231Vector : public testing::TestWithParam<std::string> {};

TEST_P(G7231Vector, DecodesBitForBit) {
    SKIP_WITHOUT_STANDARDS();
    Decoder decoder;
    // The postfilters are on by default and are cleared for the one vector made without them.
    if (GetParam() == "6k3_no_postfilter")
        decoder->options &= ~kG7231Postfilters;
    const Pcm expected = standardOutput(GetParam());
    const Pcm actual = decoder.decode(standardStream(GetParam()));
    // With no difference the function gives the common length, so this one comparison covers both
    // content and size.
    EXPECT_EQ(firstDifference(actual, expected), expected.size()) << "SNR " << snr(expected, actual);
}

// The vector name doubles as the test name, which limits it to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, G7231Vector,
                         testing::Values("encoded_6k3", "encoded_5k3", "encoded_6k3_dtx", "encoded_5k3_dtx",
                                         "6k3_erasures", "5k3_erasures", "6k3_dtx_erasures", "6k3_no_postfilter"),
                         [](const auto& each) { return each.param; });

const Bytes kErased;
const Bytes kUntransmitted = {G7231_FRAME_NONE};

// Packs into a buffer of the largest size, then trims it to the length that the first byte
// announces.
Bytes pack(const G7231FrameParams& params) {
    Bytes frame(kG7231MaxFrameBytes);
    g7231PackFrame(params, frame.data());
    frame.resize(g7231FrameBytes(frame[0]));
    return frame;
}

/// Pulses of one gain, without pitch prediction.
G7231FrameParams speech(int16_t gainIndex = 14) {
    return {.frameKind = FrameKind::Speech,
            .openLoopLag = {40, 100},
            .lagOffset = {1, 1, 1, 1},
            .fixedGainIndex = {gainIndex, gainIndex, gainIndex, gainIndex},
            .signs = {21, 10, 7, 25},
            .positions = {123456, 12345, 234567, 23456}};
}

TEST(G7231Decoder, TakesAFrameWithAnImpossibleFieldAsErased) {
    const Pcm concealed = Decoder().decode({pack(speech()), kErased});
    // True if the changed second frame sounds exactly like an erased one.
    const auto isConcealed = [&](auto change) {
        G7231FrameParams params = speech(7); // With a larger gain, entry 85 would spill into the next field.
        change(params);
        return Decoder().decode({pack(speech()), pack(params)}) == concealed;
    };
    // Excess 0 is the last valid value and must be decoded; excess 1 must be concealed. The gain
    // limit depends on the lag: subframe 1 uses lag 40 and a table of 85 entries, subframe 3 uses
    // lag 100 and one of 170.
    for (const int excess : {0, 1}) {
        EXPECT_EQ(isConcealed([=](auto& params) { params.openLoopLag[0] = 141 + excess; }), excess);
        EXPECT_EQ(isConcealed([=](auto& params) { params.openLoopLag[1] = 141 + excess; }), excess);
        EXPECT_EQ(isConcealed([=](auto& params) { params.adaptiveGainIndex[1] = 84 + excess; }), excess);
        EXPECT_EQ(isConcealed([=](auto& params) { params.adaptiveGainIndex[3] = 169 + excess; }), excess);
    }
}

TEST(G7231Decoder, FallsSilentAtTheThirdErasureInARow) {
    Decoder decoder;
    decoder.decode({pack(speech())});
    EXPECT_GT(rms(decoder.decode({kErased})), 50);
    EXPECT_GT(rms(decoder.decode({kErased})), 50);
    // The third erasure is not measured, as sound may still die away in it; the fourth must be
    // silent.
    decoder.decode({kErased});
    EXPECT_LT(rms(decoder.decode({kErased})), 1);

    // A good frame starts the count of erasures afresh.
    decoder.decode({pack(speech())});
    EXPECT_GT(rms(decoder.decode({kErased})), 50);
}

TEST(G7231Decoder, AnErasureInAPauseContinuesTheNoise) {
    const Bytes sid = pack({.frameKind = FrameKind::Sid, .fixedGainIndex = {40}});
    const Pcm noise = Decoder().decode({sid, kUntransmitted, kUntransmitted, kUntransmitted});
    EXPECT_EQ(Decoder().decode({sid, kErased, kErased, kErased}), noise);
    // Rules out that the two runs are equal merely because both are silent.
    EXPECT_GT(rms(PcmView(noise).last(kFrameSamples)), 50);
}

TEST(G7231Decoder, APauseWithoutItsSidFrameTakesTheLevelOfTheLastSpeech) {
    // The last frames have no pitch at their lag, and must be measured all the same.
    for (const int16_t gainIndex : {5, 10, 14}) {
        Decoder decoder;
        // A louder frame comes first, so a level kept from it and not from the last frames would
        // fail the check.
        decoder.decode({pack(speech(20))});
        G7231FrameParams last = speech(gainIndex);
        last.positions = {};
        decoder.decode({pack(last), pack(last)});
        const double level = rms(PcmView(decoder->excitationHistory).last(kHalfFrameSamples));

        decoder.decode({kUntransmitted});
        EXPECT_NEAR(rms(decoder->excitationHistory), level, level / 4) << gainIndex;
    }
}

TEST(G7231Decoder, RandomFramesDependNeitherOnWhatItsMemoryHeldNorOnTheVectorWidth) {
    Frames frames;
    for (unsigned seed = 0; seed < 2000; ++seed) {
        Bytes& frame = frames.emplace_back(randomBytes(kG7231MaxFrameBytes, seed));
        // Of each 100 frames, 70 have the SID bits cleared and the other 30 keep the type they
        // drew.
        frame[0] &= seed % 100 < 70 ? ~G7231_FRAME_SID : ~0; // Long runs of speech build up to full scale.
        frame.resize(seed % 17 == 0 ? 0 : g7231FrameBytes(frame[0]));
        // Gives back the spare capacity, so that a memory checker can notice a read past the end
        // of the frame.
        frame.shrink_to_fit();
    }
    const Pcm output = Decoder().decode(frames);
    // Shows that the stream does reach full scale, where saturation matters.
    EXPECT_THAT(output, testing::Contains(INT16_MAX));

    const NarrowVectors narrow;
    EXPECT_EQ(firstDifference(Decoder(0xA5).decode(frames), output), output.size());
}

} // namespace
} // namespace vek::test
