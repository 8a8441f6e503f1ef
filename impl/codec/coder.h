// What the vocoder classes share. Each codec's file derives an `Encoder` and a `Decoder` from these.
#pragma once

#include <vek/codec.h>

#include <span>

namespace vek::codec::impl {

/// Answers from the codec table.
class Coder : public IVocoder {
public:
    VocoderInfo info() const final { return IVocoder::info(_type); }
    qo::ByteArray silentFrame() const final { return IVocoder::silentFrame(_type); }
    VocoderType type() const final { return _type; }

protected:
    using Input = std::span<const uint8_t>;
    using Output = std::span<uint8_t>;
    /// The bytes consumed and the bytes produced.
    using Counts = std::pair<unsigned, unsigned>;

    explicit Coder(VocoderType type) : _type(type) {}

private:
    VocoderType _type;
};

class BasicEncoder : public Coder {
public:
    bool isEncoder() const final { return true; }
    Counts process(const void* in, unsigned inBytes, void* out, unsigned outBytes) final;

protected:
    using Coder::Coder;

private:
    virtual Counts encode(Input pcm, Output frames) = 0;
};

class BasicDecoder : public Coder {
public:
    bool isEncoder() const final { return false; }
    Counts process(const void* in, unsigned inBytes, void* out, unsigned outBytes) final;

protected:
    using Coder::Coder;

private:
    virtual Counts decode(Input frames, Output pcm) = 0;
    /// Returns the bytes produced.
    virtual unsigned conceal(Output pcm) = 0;
};

// The next two serve an engine that works on one frame a call. Its `pcm` is one frame of aligned samples.

class FrameEncoder : public BasicEncoder {
protected:
    /// Every frame comes to `encodedBytes`.
    FrameEncoder(VocoderType type, unsigned encodedBytes);

private:
    virtual void encodeFrame(const int16_t* pcm, uint8_t* frame) = 0;

    Counts encode(Input pcm, Output frames) final;

    unsigned _encodedBytes;
    std::vector<int16_t> _samples;
};

class FrameDecoder : public BasicDecoder {
protected:
    explicit FrameDecoder(VocoderType type);

private:
    /// The size of the frame that begins with `firstByte`; at least 1.
    virtual unsigned frameLength(uint8_t firstByte) const = 0;
    virtual void decodeFrame(Input frame, int16_t* pcm) = 0;
    virtual void concealFrame(int16_t* pcm) = 0;

    Counts decode(Input frames, Output pcm) final;
    unsigned conceal(Output pcm) final;

    std::vector<int16_t> _samples;
};

template <class Encoder, class Decoder, class... Argument>
boost::shared_ptr<IVocoder> makeEither(bool encoder, Argument... arguments) {
    if (encoder)
        return boost::make_shared<Encoder>(arguments...);
    return boost::make_shared<Decoder>(arguments...);
}

// One factory for each codec's file.
boost::shared_ptr<IVocoder> makeG711(VocoderType type, bool encoder);
boost::shared_ptr<IVocoder> makeG7221(VocoderType type, bool encoder);
boost::shared_ptr<IVocoder> makeG7231(bool encoder);
boost::shared_ptr<IVocoder> makeG729(bool encoder);

} // namespace vek::codec::impl
