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
    EXPECT_GE(snr(expected, actual), 62);
}

INSTANTIATE_TEST_SUITE_P(, G729Stream,
                         testing::Values("8k_algthm", "8k_dtx_1", "8k_dtx_3", "8k_dtx_6", "8k_erasure", "8k_fixed",
                                         "8k_pitch", "8k_tame", "6k4_8k_switching", "6k4_dtx", "6k4_speech",
                                         "11k8_8k_switching", "11k8_algthm", "11k8_dtx", "11k8_erasure", "11k8_fixed35",
                                         "11k8_fixed44", "all_rates", "encoded_8k", "encoded_8k_dtx", "encoded_8k_fast",
                                         "encoded_6k4", "encoded_11k8", "reduced_algthm", "reduced_pitch"),
                         nameOf);

// The output of "reduced_erasure" holds no concealment. Its maker read each erased frame as ten zero bytes, and for
// their parity error replaced the first lag only. A sound frame with that lag in its first pitch word says the same,
// until an erasure follows a lag of 19, which no pitch word can carry.
TEST(G729ReducedDecoder, FollowsTheErasureStreamWhenFedAsItsMakerWas) {
    SKIP_WITHOUT_STANDARDS();
    constexpr size_t kFramesThatCanBeFed = 41;
    Stream stream = standardStream("reduced_erasure");
    stream.resize(kFramesThatCanBeFed);
    ASSERT_GT(countOf(stream, G729_FRAME_ERASED), 0U);

    Decoder decoder(kG729ReducedCodec);
    Pcm actual;
    for (CodedFrame& frame : stream) {
        if (frame.type == G729_FRAME_ERASED) {
            g729::G729FrameParams zeros{};
            zeros.type = frame.type = G729_FRAME_8K;
            zeros.subframes[0].pitch = g729::encodeFirstLag({decoder->previousLag.whole, 0});
            packFrame(zeros, frame.bytes.data());
        }
        const Pcm samples = decoder.decode({frame});
        actual.insert(actual.end(), samples.begin(), samples.end());
    }
    Pcm expected = standardOutput("reduced_erasure");
    expected.resize(actual.size());
    std::cout << "SNR " << snr(expected, actual) << " dB over " << actual.size() / kFrameSamples << " frames\n";
    EXPECT_GE(snr(expected, actual), 50);
}

} // namespace
} // namespace vek::test
