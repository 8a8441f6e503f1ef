// The speech codecs behind one interface.
//
//     auto encoder = IVocoder::New(VOCODER_TYPE_G729, true);
//     auto [consumed, produced] = encoder->process(pcm, pcmBytes, packet, sizeof packet);
#pragma once

#include <vek/vek.h>

#include <utility>

namespace vek::codec {

/// The numbers are stored in KDX files.
enum VEK_API VocoderType : uint32_t {
    VOCODER_TYPE_NULL = 0,       ///< No codec.
    VOCODER_TYPE_G711_ULAW = 1,  ///< A frame is one sample, in one byte.
    VOCODER_TYPE_G711_ALAW = 2,  ///< The same.
    VOCODER_TYPE_G729 = 10,      ///< 8 kbit/s: 10 ms in 10 bytes.
    VOCODER_TYPE_G7231 = 20,     ///< 6.3 kbit/s: 30 ms in 24 bytes. Frames of 20, 4 and 1 bytes are decoded too.
    VOCODER_TYPE_G7221_16K = 80, ///< 24 kbit/s: 20 ms in a length byte and 60 bytes of little-endian code words.
    VOCODER_TYPE_G7221_32K = 81, ///< The same at 32 kHz. At both rates any length is decoded; 0 is silence.
};

struct VEK_API VocoderInfo {
    VocoderType type = VOCODER_TYPE_NULL;
    qo::String name;           ///< For display.
    qo::String alias;          ///< A short name that serves as a file extension.
    Format format;             ///< Of the PCM side: always 16-bit mono.
    uint32_t frameSamples = 0; ///< The PCM samples of one frame.
    uint32_t frameBytes = 0;   ///< Room that suffices for one encoded frame.
    uint32_t packetFrames = 0; ///< The frames that usually travel together: 20 or 30 ms.

    /// The PCM bytes of one frame.
    unsigned framePcmBytes() const { return format.frameBytes() * frameSamples; }
    /// The PCM bytes of one packet.
    unsigned packetPcmBytes() const { return framePcmBytes() * packetFrames; }
};

/// The encoder or the decoder of one stream, for one thread at a time. It remembers earlier frames, so a new stream
/// takes a new object. Any thread may call the static functions.
class VEK_API IVocoder : public IBase {
public:
    /// Ready for use; null for an unknown type.
    static boost::shared_ptr<IVocoder> New(VocoderType type, bool encoder);

    /// Every known type.
    static TArray<VocoderType> Enum();
    static bool exists(VocoderType type);
    /// The default record for an unknown type.
    static VocoderInfo info(VocoderType type);
    /// One encoded frame to send when there is nothing to say; empty for an unknown type.
    static qo::ByteArray silentFrame(VocoderType type);

    virtual VocoderInfo info() const = 0;
    virtual qo::ByteArray silentFrame() const = 0;
    virtual bool isEncoder() const = 0;
    virtual VocoderType type() const = 0;

    /// Converts as many whole frames as both buffers allow, and returns the bytes consumed and the bytes produced.
    /// What is not consumed is not kept: pass it again with more. Nothing is allocated; no buffer needs any alignment.
    ///
    /// For a decoder a null `in` means that frames were lost: it fills `out` with whole frames of concealment. A null
    /// `out`, or a null `in` for an encoder, ends the process.
    virtual std::pair<unsigned, unsigned> process(const void* in, unsigned inBytes, void* out, unsigned outBytes) = 0;
};

} // namespace vek::codec

extern template class vek::TArray<vek::codec::VocoderType>;
