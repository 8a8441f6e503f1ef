#include "impl/mmf/kdx_source.h"

#include <qo/em.h>
#include <qo/logger.h>
#include <vek/dsp.h>

#include <array>

namespace vek::mmf::impl {
namespace {

constexpr unsigned kMostStreams = 2;
constexpr size_t kLongestRecord = 1024;

// In bytes of PCM: how far one stream runs ahead before it stops waiting for the other, and the step by which it then
// goes on alone.
constexpr unsigned kPatience = 16000;
constexpr unsigned kSoloBytes = 1600;

/// Minutes of audio. A small record can decode to a megabyte, so a hostile file could otherwise fill the memory.
constexpr unsigned kLargestLead = 8 << 20;

} // namespace

bool KdxSource::load() {
    if (!_reader->open())
        return false;
    const unsigned streams = _reader->interleave();
    if (streams < 1 || streams > kMostStreams) {
        QO_LOG(kDebug1, this) << "unsupported interleave value(" << streams << ")";
        return false;
    }
    for (unsigned i = 0; i < streams; ++i) {
        _streams.push_back({codec::IVocoder::New(_reader->vocoderType(), false), qo::util::IPipeBuffer::New()});
        if (!_streams.back().decoder) {
            QO_LOG(kDebug1, this) << "failed to open codec";
            return false;
        }
    }
    _output = qo::util::IPipeBuffer::New();
    _codec = codec::IVocoder::info(_reader->vocoderType());
    return true;
}

void KdxSource::close() {
    _reader->close();
    _codec = {};
    _streams.clear();
    _output.reset();
    _exhausted = false;
}

unsigned KdxSource::read(void* buffer, unsigned bytes) {
    unsigned delivered = 0;
    while (opened() && delivered < bytes && (_output->size() > 0 || decodeMore()))
        delivered += _output->read(static_cast<uint8_t*>(buffer) + delivered, bytes - delivered);
    return delivered;
}

bool KdxSource::seek(uint64_t position) {
    if (!opened())
        return false;
    _exhausted = !_reader->randomAccess()->seek(position);
    return !_exhausted;
}

/// Refills the empty output; false at the end of the audio.
bool KdxSource::decodeMore() {
    const auto shortest = [this] { return std::min(_streams.front().pcm->size(), _streams.back().pcm->size()); };
    const auto longest = [this] { return std::max(_streams.front().pcm->size(), _streams.back().pcm->size()); };

    if (!_exhausted && longest() < kLargestLead) {
        do
            decodeGroup();
        while (!_exhausted && shortest() == 0 && longest() < kPatience);
    }
    mix(shortest() > 0 ? shortest() : std::min(longest(), kSoloBytes));
    return _output->size() > 0;
}

/// One record of every stream.
void KdxSource::decodeGroup() {
    std::array<uint8_t, kLongestRecord> record;
    const qo::em::CatchError error(_reader.get());
    for (const Stream& stream : _streams) {
        const unsigned length = _reader->read(record.data(), record.size());
        if (error.code() != KDX_ERROR_NONE) {
            _exhausted = true;
            return;
        }
        decodeRecord({record.data(), length}, stream);
    }
}

/// Bytes at the end that make no whole frame are passed over.
void KdxSource::decodeRecord(std::span<const uint8_t> record, const Stream& stream) const {
    const unsigned room = _codec.packetPcmBytes();
    while (!record.empty()) {
        const auto [consumed, produced] =
            stream.decoder->process(record.data(), record.size(), stream.pcm->grow(room), room);
        stream.pcm->shrink(room - produced);
        if (consumed == 0)
            return;
        record = record.subspan(consumed);
    }
}

/// A stream that holds less than `bytes` counts as silent for the rest.
void KdxSource::mix(unsigned bytes) {
    _output->resize(bytes, 0);
    for (const Stream& stream : _streams) {
        const unsigned held = std::min(stream.pcm->size(), bytes);
        dsp::bit16MixTo(reinterpret_cast<const short*>(stream.pcm->data()), held / sizeof(short),
                        reinterpret_cast<short*>(_output->data()));
        stream.pcm->drop(held);
    }
}

} // namespace vek::mmf::impl
