// Every G.729 frame here is one of 8 kbit/s: ten bytes without a header.
#include "codecs/speech/g729/decoder.h"
#include "codecs/speech/g729/encoder.h"
#include "impl/codec/coder.h"

#include <algorithm>

namespace vek::codec::impl {
namespace g729 {
namespace {

constexpr unsigned kFrameBytes = g729FrameBytes(G729_FRAME_8K);
constexpr std::array<uint8_t, kFrameBytes> kLostFrame{};

class Encoder final : public FrameEncoder {
public:
    Encoder() : FrameEncoder(VOCODER_TYPE_G729, kFrameBytes) {}

private:
    void encodeFrame(const int16_t* pcm, uint8_t* frame) override {
        int32_t frameType = G729_FRAME_NONE;
        g729EncodeFrame(pcm, _state.get(), frame, G729_MODE_8K, &frameType);
        QO_ASSERT(frameType == 3); // G729_FRAME_8K, since voice detection is never switched on
    }

    OwnedState<G729EncoderState> _state = makeG729EncoderState();
};

class Decoder final : public FrameDecoder {
public:
    Decoder() : FrameDecoder(VOCODER_TYPE_G729) {}

private:
    unsigned frameLength(uint8_t /*firstByte*/) const override { return kFrameBytes; }
    void decodeFrame(Input frame, int16_t* pcm) override {
        // Older files hold ten zero bytes for silence. No encoder writes them, as their parity is wrong, and decoded as
        // speech a run of them swells to a loud buzz. Concealment fades out instead.
        const bool zeros = std::equal(frame.begin(), frame.end(), kLostFrame.begin());
        g729DecodeFrame(frame.data(), _state.get(), zeros ? G729_FRAME_ERASED : G729_FRAME_8K, pcm);
    }
    void concealFrame(int16_t* pcm) override {
        g729DecodeFrame(kLostFrame.data(), _state.get(), G729_FRAME_ERASED, pcm);
    }

    OwnedState<G729DecoderState> _state = makeG729DecoderState();
};

} // namespace
} // namespace g729

boost::shared_ptr<IVocoder> makeG729(bool encoder) {
    return makeEither<g729::Encoder, g729::Decoder>(encoder);
}

} // namespace vek::codec::impl
