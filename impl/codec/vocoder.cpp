// The codec table, and the static side of `IVocoder`.
#include "codecs/speech/g711/g711.h"
#include "impl/codec/coder.h"

#include <span>

template class vek::TArray<vek::codec::VocoderType>;

namespace vek::codec {
namespace {

constexpr uint8_t kMulawSilence[] = {g711CompressMulaw(0)};
constexpr uint8_t kAlawSilence[] = {g711CompressAlaw(0)};
constexpr uint8_t kZeros[24] = {};

// G.729: the 8 kbit/s frame that our encoder writes for the hundredth frame of digital silence after its init. Its
// gains, which give the least code gain, settle at once; the other fields go on wandering, but at that gain they make
// no sound, and a run of this frame decodes to an RMS below 1 after any speech. Its pitch parity is valid, unlike that
// of ten zero bytes, which decode to a loud buzz.
constexpr uint8_t kG729Silence[] = {0x78, 0xFE, 0xEC, 0xC6, 0x49, 0xAA, 0xD4, 0x22, 0x4F, 0xD6};

struct Row {
    VocoderType type;
    const char* name;
    const char* alias;
    uint32_t sampleRate;
    uint32_t frameSamples;
    uint32_t frameBytes;
    uint32_t packetFrames;
    std::span<const uint8_t> silentFrame;
};

// clang-format off
constexpr Row kTable[] = {
    // type                  name           alias    Hz     samples bytes packet silent frame
    {VOCODER_TYPE_G711_ULAW, "g.711 ulaw",  "g711u", 8000,  1,      1,    240,   kMulawSilence},
    {VOCODER_TYPE_G711_ALAW, "g.711 alaw",  "g711a", 8000,  1,      1,    240,   kAlawSilence},
    {VOCODER_TYPE_G7231,     "g.723.1",     "k8k",   8000,  240,    24,   1,     kZeros},
    {VOCODER_TYPE_G729,      "g.729",       "k8k2",  8000,  80,     10,   2,     kG729Silence},
    {VOCODER_TYPE_G7221_16K, "g.722.1 16k", "k16k",  16000, 320,    121,  1,     std::span(kZeros, 1)},
    {VOCODER_TYPE_G7221_32K, "g.722.1 32k", "k32k",  32000, 640,    121,  1,     std::span(kZeros, 1)},
};
// clang-format on

const Row* findRow(VocoderType type) {
    for (const Row& row : kTable) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

} // namespace

boost::shared_ptr<IVocoder> IVocoder::New(VocoderType type, bool encoder) {
    switch (type) {
    case VOCODER_TYPE_G711_ULAW:
    case VOCODER_TYPE_G711_ALAW:
        return impl::makeG711(type, encoder);
    case VOCODER_TYPE_G7231:
        return impl::makeG7231(encoder);
    case VOCODER_TYPE_G729:
        return impl::makeG729(encoder);
    case VOCODER_TYPE_G7221_16K:
    case VOCODER_TYPE_G7221_32K:
        return impl::makeG7221(type, encoder);
    default:
        return nullptr;
    }
}

TArray<VocoderType> IVocoder::Enum() {
    TArray<VocoderType> types;
    for (const Row& row : kTable)
        types.append(row.type);
    return types;
}

bool IVocoder::exists(VocoderType type) {
    return findRow(type) != nullptr;
}

VocoderInfo IVocoder::info(VocoderType type) {
    const Row* row = findRow(type);
    if (!row)
        return {};
    return {
        type, row->name, row->alias, {row->sampleRate, 16, 1}, row->frameSamples, row->frameBytes, row->packetFrames};
}

qo::ByteArray IVocoder::silentFrame(VocoderType type) {
    const Row* row = findRow(type);
    if (!row)
        return {};
    return {row->silentFrame.data(), static_cast<unsigned>(row->silentFrame.size())};
}

} // namespace vek::codec
