/*
 * Turns the untyped buffers of `process` into byte spans and cuts them into whole frames for the
 * codec engines. The basic classes check the pointers and pass the spans on; the frame classes
 * loop over them, moving each frame's PCM through `_samples`. A frame that is incomplete or finds
 * no room is left alone, and the returned counts tell the caller where to go on.
 */
#include "impl/codec/coder.h"

#include <cstring>

namespace vek::codec::impl {

Coder::Counts BasicEncoder::process(const void* in, unsigned inBytes, void* out, unsigned outBytes) {
    QO_ASSERT(in != NULL);
    QO_ASSERT(out != NULL);
    return encode({static_cast<const uint8_t*>(in), inBytes}, {static_cast<uint8_t*>(out), outBytes});
}

Coder::Counts BasicDecoder::process(const void* in, unsigned inBytes, void* out, unsigned outBytes) {
    QO_ASSERT(out != NULL);
    const Output pcm(static_cast<uint8_t*>(out), outBytes);
    // Null input means a loss, whatever `inBytes` says; empty input that is not null still goes to
    // `decode`.
    return in ? decode({static_cast<const uint8_t*>(in), inBytes}, pcm) : Counts{0, conceal(pcm)};
}

FrameEncoder::FrameEncoder(VocoderType type, unsigned encodedBytes)
    : BasicEncoder(type), _encodedBytes(encodedBytes), _samples(info().frameSamples) {}

Coder::Counts FrameEncoder::encode(Input pcm, Output frames) {
    const size_t pcmBytes = std::span(_samples).size_bytes();
    // With 320 bytes of PCM and 10 encoded bytes a frame, 1000 bytes in and 25 out give min(3, 2)
    // = 2 frames, so 640 and 20 are returned.
    const size_t count = std::min(pcm.size() / pcmBytes, frames.size() / _encodedBytes);
    for (size_t i = 0; i < count; ++i) {
        // The caller's bytes need not be aligned for `int16_t`, hence the copy.
        std::memcpy(_samples.data(), &pcm[i * pcmBytes], pcmBytes);
        encodeFrame(_samples.data(), &frames[i * _encodedBytes]);
    }
    return {count * pcmBytes, count * _encodedBytes};
}

FrameDecoder::FrameDecoder(VocoderType type) : BasicDecoder(type), _samples(info().frameSamples) {}

Coder::Counts FrameDecoder::decode(Input frames, Output pcm) {
    const size_t pcmBytes = std::span(_samples).size_bytes();
    size_t consumed = 0;
    size_t produced = 0;
    // The first test also guards the read of `frames[consumed]`. A length of 0 would consume
    // nothing while output is still produced.
    while (consumed < frames.size() && produced + pcmBytes <= pcm.size()) {
        const unsigned length = frameLength(frames[consumed]);
        if (consumed + length > frames.size())
            break;
        decodeFrame(frames.subspan(consumed, length), _samples.data());
        std::memcpy(&pcm[produced], _samples.data(), pcmBytes);
        consumed += length;
        produced += pcmBytes;
    }
    return {consumed, produced};
}

// The room in `pcm` sets how many frames are made up: 1000 bytes at 320 a frame give 3 and return
// 960.
unsigned FrameDecoder::conceal(Output pcm) {
    const size_t pcmBytes = std::span(_samples).size_bytes();
    const size_t count = pcm.size() / pcmBytes;
    for (size_t i = 0; i < count; ++i) {
        concealFrame(_samples.data());
        std::memcpy(&pcm[i * pcmBytes], _samples.data(), pcmBytes);
    }
    return count * pcmBytes;
}

} // namespace vek::codec::impl
