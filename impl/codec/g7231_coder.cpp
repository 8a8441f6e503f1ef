// The two low bits of a G.723.1 frame tell its length. The decoder takes every type; the encoder writes 6.3 kbit/s.
#include "codecs/speech/g7231/g7231.h"
#include "impl/codec/coder.h"

namespace vek::codec::impl {
namespace g7231 {
namespace {

constexpr std::array<uint8_t, kG7231MaxFrameBytes> kLostFrame{};

class Encoder final : public FrameEncoder {
public:
    Encoder() : FrameEncoder(VOCODER_TYPE_G7231, g7231FrameBytes(G7231_FRAME_6K3)) {}

private:
    void encodeFrame(const int16_t* pcm, uint8_t* frame) override { g7231EncodeFrame(_state.get(), pcm, frame); }

    OwnedState<G7231EncoderState> _state = makeG7231EncoderState();
};

class Decoder final : public FrameDecoder {
public:
    Decoder() : FrameDecoder(VOCODER_TYPE_G7231) {}

private:
    unsigned frameLength(uint8_t firstByte) const override { return g7231FrameBytes(firstByte); }
    void decodeFrame(Input frame, int16_t* pcm) override { g7231DecodeFrame(pcm, 0, _state.get(), frame.data()); }
    void concealFrame(int16_t* pcm) override { g7231DecodeFrame(pcm, 1, _state.get(), kLostFrame.data()); }

    OwnedState<G7231DecoderState> _state = makeG7231DecoderState();
};

} // namespace
} // namespace g7231

boost::shared_ptr<IVocoder> makeG7231(bool encoder) {
    return makeEither<g7231::Encoder, g7231::Decoder>(encoder);
}

} // namespace vek::codec::impl
