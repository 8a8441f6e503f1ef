// The codec table, and the static side of `IVocoder`.
#include "codecs/speech/g711/g711.h"
#include "impl/codec/coder.h"

template class vek::TArray<vek::codec::VocoderType>;

namespace vek::codec {
namespace {

struct Row {
    VocoderType type;
    const char* name;
    const char* alias;
    uint32_t sampleRate;
    uint32_t frameSamples;
    uint32_t frameBytes;
    uint32_t packetFrames;
    uint32_t silentFrameBytes;
    uint8_t silentByte; ///< Every byte of the silent frame.
};

// clang-format off
constexpr Row kTable[] = {
    // type                  name           alias    Hz     samples bytes packet silent frame
    {VOCODER_TYPE_G711_ULAW, "g.711 ulaw",  "g711u", 8000,  1,      1,    240,   1,  g711CompressMulaw(0)},
    {VOCODER_TYPE_G711_ALAW, "g.711 alaw",  "g711a", 8000,  1,      1,    240,   1,  g711CompressAlaw(0)},
    {VOCODER_TYPE_G7231,     "g.723.1",     "k8k",   8000,  240,    24,   1,     24, 0},
    {VOCODER_TYPE_G729,      "g.729",       "k8k2",  8000,  80,     10,   2,     10, 0},
    {VOCODER_TYPE_G7221_16K, "g.722.1 16k", "k16k",  16000, 320,    121,  1,     1,  0},
    {VOCODER_TYPE_G7221_32K, "g.722.1 32k", "k32k",  32000, 640,    121,  1,     1,  0},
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
    qo::ByteArray frame(row->silentFrameBytes);
    std::fill_n(frame.data(), frame.size(), row->silentByte);
    return frame;
}

} // namespace vek::codec
