// The encoder against the standard's own, and against another decoder.
#include "tests/codecs/speech/g729/streams.h"

#include <numeric>

namespace vek::test {
namespace {

using namespace g729;

// Counts the positions at which both streams hold the same frame and divides by the length of the
// first, so 3 equal frames of 4 give 0.75. The second stream must be at least as long, and the
// first must not be empty.
double shareOfEqualFrames(const Stream& a, const Stream& b) {
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0, std::plus(), std::equal_to()) / a.size();
}

// One row of the table below: a stream made by the standard's encoder, the mode to code the same
// speech in, and the segmental SNR expected of our own coding.
struct Reference {
    const char* stream;
    G729Mode mode;
    double segmentalSnr;
};

class G729EveryMode : public testing::TestWithParam<Reference> {};

TEST_P(G729EveryMode, CodesSpeechAsWellAsTheStandardsEncoder) {
    SKIP_WITHOUT_STANDARDS();
    const Pcm speech = standardsAudio("speech_8k.wav");
    const Stream stream = Encoder().encode(speech, GetParam().mode);
    const double quality = codingSnr(speech, Decoder().decode(stream));
    const Stream standard = standardStream(GetParam().stream);
    std::cout << "segmental SNR " << quality << " dB; " << 100 * shareOfEqualFrames(stream, standard)
              << "% of frames identical\n";
    // The window is closed on both sides, so a change that raises the quality by more than 0.05 dB
    // fails too and calls for a new figure in the table.
    EXPECT_NEAR(quality, GetParam().segmentalSnr, 0.05);
    // Rounding tips a close decision now and then, and the two streams differ until their excitations meet again.
    EXPECT_GT(shareOfEqualFrames(stream, standard), GetParam().mode == G729_MODE_11K8 ? 0.2 : 0.7);
    const auto backwardFrames = [](const Stream& frames) {
        return std::count_if(frames.begin(), frames.end(), isBackward);
    };
    // The tolerance is a fifth of the standard's count, so 100 backward frames allow 80 to 120.
    // Where the standard has none, ours must have none either.
    EXPECT_NEAR(backwardFrames(stream), backwardFrames(standard), 0.2 * backwardFrames(standard));
}

INSTANTIATE_TEST_SUITE_P(, G729EveryMode,
                         testing::Values(Reference{"encoded_8k", G729_MODE_8K, 11.44},
                                         Reference{"encoded_8k_fast", G729_MODE_8K_FAST, 10.92},
                                         Reference{"encoded_6k4", G729_MODE_6K4, 9.41},
                                         Reference{"encoded_11k8", G729_MODE_11K8, 15.54}),
                         [](const auto& test) { return test.param.stream; });

TEST(G729Encoder, DetectsVoiceAsTheStandardsEncoderDoes) {
    SKIP_WITHOUT_STANDARDS();
    // The flag turns voice detection on, without which there would be no SID frames to count.
    const Stream stream = Encoder(true).encode(standardsAudio("speech_8k.wav"), G729_MODE_8K);
    const Stream standard = standardStream("encoded_8k_dtx");
    std::cout << countOf(stream, G729_FRAME_8K) << " speech and " << countOf(stream, G729_FRAME_SID) << " SID frames; "
              << 100 * shareOfEqualFrames(stream, standard) << "% of frames identical\n";
    // The counts may differ by 2 percent, so 1000 frames allow 980 to 1020.
    for (const G729FrameType type : {G729_FRAME_8K, G729_FRAME_SID})
        EXPECT_NEAR(countOf(stream, type), countOf(standard, type), 0.02 * countOf(standard, type));
    EXPECT_GT(shareOfEqualFrames(stream, standard), 0.7) << "speech starts from the comfort noise's excitation";
}

TEST(G729Encoder, WritesFramesThatFfmpegPlays) {
    SKIP_WITHOUT_STANDARDS();
    const Pcm speech = standardsAudio("speech_8k.wav");
    const Stream stream = Encoder().encode(PcmView(speech).first(80000), G729_MODE_8K);
    const Pcm theirs = decodedByFfmpeg(stream);
    const Pcm ours = Decoder().decode(stream);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_GE(snr(ours, theirs), 30) << "its arithmetic is fixed-point, so it comes no closer";
    // The check above compares the decoders with each other, while this one compares each with the
    // speech that went in, where both must do about equally well.
    EXPECT_NEAR(codingSnr(speech, theirs), codingSnr(speech, ours), 0.2);
}

} // namespace
} // namespace vek::test
