// A G.722.1 frame is a length byte and that many bytes of little-endian code words.
#include "codecs/speech/g7221/g7221.h"
#include "impl/codec/coder.h"

#include <algorithm>
#include <cstring>

namespace vek::codec::impl {
namespace g7221 {
namespace {

using vek::g7221::Configuration;

constexpr int kBitRate = 24000;
constexpr int kFrameBits = kBitRate / 50;
constexpr uint8_t kCodeBytes = kFrameBits / 8;

using CodeWords = std::array<uint16_t, kFrameBits / 16>;

constexpr CodeWords filledWithOnes(std::initializer_list<uint16_t> code) {
    CodeWords words{};
    std::fill(std::copy(code.begin(), code.end(), words.begin()), words.end(), 0xFFFF);
    return words;
}

// What the encoder makes of zeros. A length byte of 0 stands for these.
constexpr CodeWords kSilence16k =
    filledWithOnes({0x0A8E, 0x30BD, 0x3F83, 0xFFFF, 0xFFF5, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x557F});
constexpr CodeWords kSilence32k =
    filledWithOnes({0x0A8E, 0x30BD, 0x3FAA, 0xAAAA, 0xA81F, 0xF800, 0, 0, 0, 0, 0, 0, 0x0007});

constexpr CodeWords kLostFrame{};

Configuration configurationOf(VocoderType type) {
    return type == VOCODER_TYPE_G7221_32K ? vek::g7221::k32kHz : vek::g7221::k16kHz;
}

class Encoder final : public FrameEncoder {
public:
    explicit Encoder(VocoderType type) : FrameEncoder(type, 1 + kCodeBytes) {}

private:
    void encodeFrame(const int16_t* pcm, uint8_t* frame) override {
        const Configuration rate = configurationOf(type());
        CodeWords words;
        g7221EncodeFrame(pcm, rate.frameSamples, &_state, kFrameBits, rate.regions, words.data());
        frame[0] = kCodeBytes;
        std::memcpy(frame + 1, words.data(), kCodeBytes);
    }

    G7221EncoderState _state{};
};

class Decoder final : public FrameDecoder {
public:
    explicit Decoder(VocoderType type) : FrameDecoder(type) { g7221DecoderInit(&_state); }

private:
    unsigned frameLength(uint8_t firstByte) const override { return 1 + firstByte; }

    void decodeFrame(Input frame, int16_t* pcm) override {
        const Input code = frame.subspan(1);
        if (code.empty())
            return run((type() == VOCODER_TYPE_G7221_32K ? kSilence32k : kSilence16k).data(), kFrameBits, false, pcm);
        // The copy aligns the words, and completes the last one of an odd length with zeros.
        std::array<uint16_t, (UINT8_MAX + 1) / 2> words{};
        std::memcpy(words.data(), code.data(), code.size());
        run(words.data(), 8 * static_cast<int32_t>(code.size()), false, pcm);
    }

    void concealFrame(int16_t* pcm) override { run(kLostFrame.data(), kFrameBits, true, pcm); }

    void run(const uint16_t* words, int32_t bitCount, bool isLost, int16_t* pcm) {
        const Configuration rate = configurationOf(type());
        g7221DecodeFrame(words, &_state, isLost, bitCount, rate.frameSamples, rate.regions, pcm);
    }

    G7221DecoderState _state{};
};

} // namespace
} // namespace g7221

boost::shared_ptr<IVocoder> makeG7221(VocoderType type, bool encoder) {
    return makeEither<g7221::Encoder, g7221::Decoder>(encoder, type);
}

} // namespace vek::codec::impl
