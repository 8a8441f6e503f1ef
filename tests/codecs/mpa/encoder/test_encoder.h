#pragma once

#include "codecs/mpa/encoder/encoder.h"
#include "tests/codecs/mpa/decoder/test_decoder.h"

#include <sstream>
#include <stdexcept>

namespace vek::test {

inline MpaStatus initEncoder(const MpaEncoderParameters& with, void* block, int32_t* size) {
    return mpaEncoderInit(with.sampleRate, block, with.channels, with.layer, with.kbitPerSecond, with.vbr,
                          with.stereoMode, size);
}

/// Keeps its block at an odd address. All its buffers have the exact size, so that the address sanitizer sees any byte
/// too many.
class TestEncoder {
public:
    explicit TestEncoder(const MpaEncoderParameters& parameters) {
        int32_t size = 0;
        if (initEncoder(parameters, nullptr, &size) != MPA_STATUS_OK)
            throw std::invalid_argument("the encoder refuses these parameters");
        _buffer.resize(1 + size, 0xAA);
        initEncoder(parameters, block(), nullptr);
    }

    void* block() { return &_buffer[1]; }
    const MpaStreamSetup& stream() { return mpaEncoderStream(block()); }

    /// What one call gives.
    Bytes encodeFrame(const int16_t* pcm) {
        Bytes out(stream().outputRoom, 0xAA);
        int32_t count = 0;
        mpaEncodeFrame(out.data(), pcm, &count, block());
        out.resize(count);
        return out;
    }

    /// The complete stream of the whole frames in `pcm`.
    Bytes encode(PcmView pcm) {
        const size_t frameSamples = stream().frameSamples * stream().inputChannels();
        std::vector<Bytes> pieces;
        for (; pcm.size() >= frameSamples; pcm = pcm.subspan(frameSamples))
            pieces.push_back(encodeFrame(Pcm(pcm.begin(), pcm.begin() + frameSamples).data()));
        do
            pieces.push_back(encodeFrame(nullptr));
        while (!pieces.back().empty());
        return joined(pieces);
    }

private:
    Bytes _buffer;
};

struct EncodedFrame {
    MpaFrameHeader header;
    Bytes bytes;
};

/// Throws unless the stream is nothing but whole frames.
inline std::vector<EncodedFrame> framesOf(std::span<const uint8_t> stream) {
    std::vector<EncodedFrame> frames;
    while (!stream.empty()) {
        const uint32_t word = BitReader(stream).peek(32);
        const MpaFrameHeader header = MpaFrameHeader::unpack(word);
        if (word < mpa::kSyncBits || !header.valid() || header.freeFormat() || header.frameBytes() > std::ssize(stream))
            throw std::runtime_error("no whole frame after frame " + std::to_string(frames.size()));
        frames.push_back({header, Bytes(stream.begin(), stream.begin() + header.frameBytes())});
        stream = stream.subspan(header.frameBytes());
    }
    return frames;
}

/// What the decoder makes of the encoder's stream, without the delay. For input that is not up-sampled.
inline Pcm throughCodec(const MpaEncoderParameters& parameters, PcmView pcm) {
    TestEncoder encoder(parameters);
    const Pcm decoded = joined(TestDecoder().decodeFrames(encoder.encode(pcm)));
    return {decoded.begin() + mpaEncoderDelay(encoder.stream()) * parameters.channels, decoded.end()};
}

inline std::string describe(const MpaEncoderParameters& with) {
    std::ostringstream text;
    text << "layer " << with.layer << ", " << with.sampleRate << " Hz, " << with.channels << " channels, "
         << with.kbitPerSecond << " kbit/s, vbr " << with.vbr << ", stereo mode " << with.stereoMode;
    return text.str();
}

} // namespace vek::test
