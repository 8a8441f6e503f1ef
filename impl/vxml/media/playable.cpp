/*
 * Produces the bytes behind the play queue, from files or as generated silence. Files are opened
 * and their format settled in open, where a false makes the queue skip the item. The silences have
 * no end of their own, so a pause relies on its time limit.
 */
#include "impl/vxml/media/playable.h"

#include "impl/stream/adapter.h"
#include "impl/vxml/media/local_file.h"

#include <vek/mmf.h>

#include <cstring>

namespace vek::vxml::impl {
namespace {

constexpr unsigned kLongestBlockMs = 0xFFFFFFFF; // the converter takes its own maximum
constexpr unsigned kResamplerQuality = 3;

} // namespace

unsigned PlayableSilencePCM::read(void* buffer, unsigned size) {
    QO_ASSERT(buffer);
    std::memset(buffer, _fillByte, size);
    return size;
}

bool PlayableSilenceKDX::open() {
    const codec::VocoderInfo info = codec::IVocoder::info(_vocoderType);
    if (!info.format.valid())
        return false;
    const qo::ByteArray frame = codec::IVocoder::silentFrame(_vocoderType);
    QO_ASSERT(!frame.empty());

    // A packet is the silent frame repeated: a 10-byte frame at 3 frames a packet is copied to
    // offsets 0, 10 and 20 of 30 bytes.
    _packet.resize(frame.size() * info.packetFrames);
    for (unsigned offset = 0; offset < _packet.size(); offset += frame.size())
        std::memcpy(_packet.data() + offset, frame.data(), frame.size());
    return true;
}

unsigned PlayableSilenceKDX::read(void* buffer, unsigned size) {
    QO_ASSERT(buffer);
    // A packet is not split, so a buffer too small for one gets nothing.
    if (size < _packet.size())
        return 0;
    std::memcpy(buffer, _packet.data(), _packet.size());
    return _packet.size();
}

bool PlayablePCM::open() {
    const auto file = openToRead(_path);
    if (!file)
        return false;
    const auto wav = mmf::IMMFileSource::New(file, mmf::MM_FILE_TYPE_WAV);
    if (!wav->open())
        return false;
    // Points at the source inside the WAV reader while sharing ownership of the reader, which
    // keeps both alive.
    _source = {wav, wav->source()};
    if (_source->format() == _pcmFormat)
        return true;

    const auto adapter = ISourceAdapter::New(_source);
    _source = {adapter, adapter->source()};
    return adapter->open(_pcmFormat, kLongestBlockMs, kResamplerQuality);
}

unsigned PlayablePCM::read(void* buffer, unsigned size) {
    const unsigned delivered = _source->read(buffer, size);
    // If 200 of 320 bytes arrive, the last 120 become silence, yet 200 is returned. On 0 the
    // buffer is left to the play queue to fill.
    if (delivered > 0 && delivered < size)
        PlayableSilencePCM(_pcmFormat).read(static_cast<uint8_t*>(buffer) + delivered, size - delivered);
    return delivered;
}

bool PlayableKDX::open() {
    const auto file = openToRead(_path);
    if (!file)
        return false;
    _reader = mmf::IKDXRawReader::New(file);
    return _reader->open() && _reader->vocoderType() == _vocoderType && _reader->interleave() == 1;
}

} // namespace vek::vxml::impl
