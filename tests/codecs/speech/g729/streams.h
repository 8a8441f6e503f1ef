// G.729 streams in memory, and the engine set up as a host would.
#pragma once

#include "codecs/speech/g729/decoder.h"
#include "codecs/speech/g729/encoder.h"
#include "tests/support/files.h"

#include <xmmintrin.h>

namespace vek::test {

struct CodedFrame {
    G729FrameType type = G729_FRAME_ERASED;
    std::array<uint8_t, 15> bytes{};

    bool operator==(const CodedFrame&) const = default;
};

using Stream = std::vector<CodedFrame>;

/// The frames of one of the standard's streams, such as "8k_pitch", and the samples expected from them.
Stream standardStream(const std::string& name);
Pcm standardOutput(const std::string& name);

/// Frames of one type with random fields. At 11.8 kbit/s they take the LPC mode given.
Stream randomStream(G729FrameType type, size_t frames, unsigned seed = 1, g729::LpcMode mode = g729::LpcMode::Forward);

inline bool isBackward(const CodedFrame& frame) {
    return frame.type == G729_FRAME_11K8 && frame.bytes[0] >> 6 == 0b11;
}

size_t countOf(const Stream& stream, G729FrameType type);

/// Steady music: ten tones over faint noise.
Pcm chord(size_t samples);

/// That chord for a second, then only the noise for a second, and so on.
Pcm chordsWithPauses(size_t frames);

/// Whether any operation of `work` had a denormal operand.
template <class Work>
bool meetsDenormals(const Work& work) {
    _MM_SET_EXCEPTION_STATE(0);
    work();
    return (_MM_GET_EXCEPTION_STATE() & _MM_EXCEPT_DENORM) != 0;
}

/// What ffmpeg's decoder makes of a stream of 8 kbit/s frames.
Pcm decodedByFfmpeg(const Stream& stream);

/// The segmental SNR of what was decoded, allowing for the codec's delay and for its two high-pass filters.
double codingSnr(PcmView input, PcmView decoded);

class Decoder : public OwnedState<G729DecoderState> {
public:
    explicit Decoder(int32_t codecType = kG729FullCodec);
    Pcm decode(const Stream& stream);
};

class Encoder : public OwnedState<G729EncoderState> {
public:
    explicit Encoder(bool detectVoice = false, int32_t codecType = kG729FullCodec);
    Stream encode(PcmView pcm, G729Mode mode);
};

} // namespace vek::test
