// Gives a stream of frames to the G.723.1 decoder. The spare bits of an untransmitted frame make it an erasure instead,
// or switch the post-filters. What comes out last is encoded again, which gives the encoder the loud and unstable
// signals that random frames make.
#include "codecs/speech/g7231/encoder.h"
#include "tests/support/records.h"

#include <qo/base.h>

using namespace vek;

namespace {

constexpr int kMostFrames = 12;
constexpr uint8_t kErasure = G7231_FRAME_NONE | 4;
constexpr uint8_t kSwitchPostfilters = G7231_FRAME_NONE | 8;

/// Whatever the signal, a decoder must arrive at the encoder's excitation.
void encodeAgain(const g7231::Frame& pcm, uint8_t settings) {
    const auto encoder = makeG7231EncoderState();
    const auto decoder = makeG7231DecoderState();
    encoder->options = settings & (kG7231VoiceDetection | kG7231HighPass);
    encoder->vad.hangoverCount = 0; // A pause can begin at once.
    for (int count = 0; count < 2; ++count) {
        std::array<uint8_t, kG7231MaxFrameBytes> frame;
        g7231::encodeFrame(*encoder, pcm.data(), settings & 4 ? g7231::Rate::Kbit5k3 : g7231::Rate::Kbit6k3,
                           frame.data());
        g7231::Frame heard;
        g7231DecodeFrame(heard.data(), 0, decoder.get(), frame.data());
        QO_ASSERT(encoder->prevExcitation == decoder->excitationHistory);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoder = makeG7231DecoderState();
    g7231::Frame pcm{};
    size_t leftOver = size;
    for (const test::Bytes& frame : test::cutRecords({data, size}, g7231FrameBytes, kMostFrames)) {
        if (frame[0] == kSwitchPostfilters)
            decoder->options ^= kG7231Postfilters;
        QO_ASSERT(g7231DecodeFrame(pcm.data(), frame[0] == kErasure, decoder.get(), frame.data()) == CODEC_STATUS_OK);
        leftOver -= frame.size();
    }

    // The encoder is slow, so it runs only when exactly one byte is left over to choose its settings.
    if (leftOver == 1)
        encodeAgain(pcm, data[size - 1] >> 2);
    return 0;
}
