// A G.711 frame is a single sample, so these convert whole runs at once.
#include "codecs/speech/g711/g711.h"
#include "impl/codec/coder.h"

namespace vek::codec::impl {
namespace g711 {
namespace {

constexpr size_t kSampleBytes = sizeof(int16_t);

G711Law lawOf(VocoderType type) {
    return type == VOCODER_TYPE_G711_ALAW ? G711Law::A : G711Law::Mu;
}

class Encoder final : public BasicEncoder {
public:
    explicit Encoder(VocoderType type) : BasicEncoder(type) {}

private:
    Counts encode(Input pcm, Output codes) override {
        const size_t samples = std::min(pcm.size() / kSampleBytes, codes.size());
        g711Compress(lawOf(type()), pcm.data(), samples, codes.data());
        return {samples * kSampleBytes, samples};
    }
};

class Decoder final : public BasicDecoder {
public:
    explicit Decoder(VocoderType type) : BasicDecoder(type) {}

private:
    Counts decode(Input codes, Output pcm) override {
        const size_t samples = std::min(codes.size(), pcm.size() / kSampleBytes);
        g711Expand(lawOf(type()), codes.data(), samples, pcm.data());
        return {samples, samples * kSampleBytes};
    }

    unsigned conceal(Output pcm) override {
        const size_t bytes = pcm.size() / kSampleBytes * kSampleBytes;
        std::fill_n(pcm.data(), bytes, 0);
        return bytes;
    }
};

} // namespace
} // namespace g711

boost::shared_ptr<IVocoder> makeG711(VocoderType type, bool encoder) {
    return makeEither<g711::Encoder, g711::Decoder>(encoder, type);
}

} // namespace vek::codec::impl
