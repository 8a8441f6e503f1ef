// Gives a stream of frames to the G.723.1 decoder, each in a buffer of exactly its size. The spare bits of an
// untransmitted frame make it an erasure instead, or switch the post-filters. What comes out last is encoded again,
// which gives the encoder the loud and unstable signals that random frames make.
#include "codecs/speech/g7231/encoder.h"
#include "codecs/speech/owned_state.h"

#include <cstdlib>
#include <span>
#include <vector>

using namespace vek;

namespace {

constexpr int kMostFrames = 12;
constexpr uint8_t kErasure = G7231_FRAME_NONE | 4;
constexpr uint8_t kSwitchPostfilters = G7231_FRAME_NONE | 8;

/// Whatever the signal, a decoder must arrive at the encoder's excitation.
void encodeAgain(const g7231::Frame& pcm, uint8_t settings) {
    OwnedState<G7231EncoderState> encoder(sizeof(G7231EncoderState), kG7231WorkBlockBytes);
    OwnedState<G7231DecoderState> decoder(sizeof(G7231DecoderState), kG7231WorkBlockBytes);
    g7231EncoderInit(encoder.get());
    g7231DecoderInit(decoder.get());
    encoder->options = settings & (kG7231VoiceDetection | kG7231HighPass);
    encoder->vad.hangoverCount = 0; // A pause can begin at once.
    for (int count = 0; count < 2; ++count) {
        std::array<uint8_t, kG7231MaxFrameBytes> frame;
        g7231::encodeFrame(*encoder.get(), pcm.data(), settings & 4 ? g7231::Rate::Kbit5k3 : g7231::Rate::Kbit6k3,
                           frame.data());
        g7231::Frame heard;
        g7231DecodeFrame(heard.data(), 0, decoder.get(), frame.data());
        if (encoder->prevExcitation != decoder->excitationHistory)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OwnedState<G7231DecoderState> decoder(sizeof(G7231DecoderState), kG7231WorkBlockBytes);
    g7231DecoderInit(decoder.get());
    g7231::Frame pcm{};
    std::span rest(data, size);
    for (int count = 0; count < kMostFrames && !rest.empty() && g7231FrameBytes(rest[0]) <= rest.size(); ++count) {
        const std::vector<uint8_t> frame(rest.data(), rest.data() + g7231FrameBytes(rest[0]));
        if (frame[0] == kSwitchPostfilters)
            decoder->options ^= kG7231Postfilters;
        if (g7231DecodeFrame(pcm.data(), frame[0] == kErasure, decoder.get(), frame.data()) != CODEC_STATUS_OK)
            std::abort();
        rest = rest.subspan(frame.size());
    }

    // The encoder is slow, so it runs only when exactly one byte is left over to choose its settings.
    if (rest.size() == 1)
        encodeAgain(pcm, rest[0] >> 2);
    return 0;
}
