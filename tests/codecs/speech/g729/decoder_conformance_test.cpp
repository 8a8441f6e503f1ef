// The decoders against the standard's streams.
#include "tests/codecs/speech/g729/streams.h"

namespace vek::test {
namespace {

using g729::kFrameSamples;

std::string nameOf(const testing::TestParamInfo<std::string>& stream) {
    return stream.param;
}

class G729Stream : public testing::TestWithParam<std::string> {};

TEST_P(G729Stream, DecodesToTheStandardsOutput) {
    SKIP_WITHOUT_STANDARDS();
    Decoder decoder(GetParam().starts_with("reduced") ? kG729ReducedCodec : kG729FullCodec);
    const Pcm actual = decoder.decode(standardStream(GetParam()));
    const Pcm expected = standardOutput(GetParam());
    ASSERT_EQ(actual.size(), expected.size());
    std::cout << "SNR " << snr(expected, actual) << " dB\n";
    EXPECT_GE(snr(expected, actual), 50);
}

// "reduced_erasure" is left out: its output is not concealment. Whatever made it decoded each erased frame as ten zero
// bytes.
INSTANTIATE_TEST_SUITE_P(, G729Stream,
                         testing::Values("8k_algthm", "8k_erasure", "8k_fixed", "8k_pitch", "8k_tame",
                                         "6k4_8k_switching", "6k4_dtx", "6k4_speech", "11k8_8k_switching",
                                         "11k8_algthm", "11k8_dtx", "11k8_erasure", "11k8_fixed35", "11k8_fixed44",
                                         "all_rates", "encoded_8k", "encoded_8k_dtx", "encoded_8k_fast", "encoded_6k4",
                                         "encoded_11k8", "reduced_algthm", "reduced_pitch"),
                         nameOf);

// The standard's floating-point code puts the third random pulse of comfort noise on track 1; this library puts it on
// track 2, as in a speech frame. Where the noise is loud, the two outputs can agree on its level only.
class G729LoudNoiseStream : public testing::TestWithParam<std::string> {};

TEST_P(G729LoudNoiseStream, DecodesToTheStandardsSpeechAndLevelOfNoise) {
    SKIP_WITHOUT_STANDARDS();
    constexpr int kFramesToForgetNoise = 30;
    const Stream stream = standardStream(GetParam());
    const Pcm actual = Decoder().decode(stream);
    const Pcm expected = standardOutput(GetParam());
    ASSERT_EQ(actual.size(), expected.size());

    struct {
        Pcm actual, expected;
    } speech, noise;
    int sinceNoise = kFramesToForgetNoise;
    for (size_t n = 0; n < actual.size(); ++n) {
        if (const G729FrameType type = stream[n / kFrameSamples].type; n % kFrameSamples == 0)
            sinceNoise = g729::isSpeech(type) || (type == G729_FRAME_ERASED && sinceNoise > 0) ? sinceNoise + 1 : 0;
        if (sinceNoise == 0 || sinceNoise > kFramesToForgetNoise) {
            auto& part = sinceNoise == 0 ? noise : speech;
            part.actual.push_back(actual[n]);
            part.expected.push_back(expected[n]);
        }
    }
    std::cout << "SNR " << snr(expected, actual) << " dB; away from noise " << snr(speech.expected, speech.actual)
              << " dB\n";
    EXPECT_GE(snr(speech.expected, speech.actual), 50);
    EXPECT_NEAR(decibels(rms(noise.actual) / rms(noise.expected)), 0, 1);
}

INSTANTIATE_TEST_SUITE_P(, G729LoudNoiseStream, testing::Values("8k_dtx_1", "8k_dtx_3", "8k_dtx_6"), nameOf);

} // namespace
} // namespace vek::test
