#include "impl/mmf/wav_source.h"

#include "impl/mmf/wave_chunks.h"

#include <qo/logger.h>

#include <array>
#include <cstring>

namespace vek::mmf::impl {
namespace {

constexpr size_t kCompressedBytesAStep = 1024;

/// `cbSize` is not to be trusted: a chunk of 16 bytes has none, and what was read in its place is the next header.
uint16_t extraBytesHeld(const WAVEFORMATEX& stored, const MmioChunk& chunk) {
    if (chunk.cksize < sizeof stored)
        return 0;
    return std::min<size_t>(stored.cbSize, chunk.cksize - sizeof stored);
}

} // namespace

bool WavSource::load() {
    if (!_mmio.open(io())) {
        QO_LOG(kDebug1, this) << "failed to open mmio";
        return false;
    }
    MmioChunk riff{.fccType = kWaveForm};
    MmioChunk format{.ckid = kFormatChunk};
    if (!descend(riff, nullptr, MMIO_FINDRIFF) || !descend(format, &riff, MMIO_FINDCHUNK) || !readFormat(format))
        return false;
    if (const MmioResult error = _mmio.ascend(&format)) {
        QO_LOG(kDebug1, this) << "mmio Ascend failed ,err= " << error;
        return false;
    }
    _data = {.ckid = kDataChunk};
    if (!descend(_data, &riff, MMIO_FINDCHUNK))
        return false;
    const uint64_t fileBytes = _mmio.size();
    const uint64_t held = std::min<uint64_t>(_data.cksize, fileBytes - std::min<uint64_t>(fileBytes, _data.dataOffset));
    _wholeFramesEnd = held - held % _blockAlign;
    return true;
}

bool WavSource::descend(MmioChunk& chunk, const MmioChunk* parent, MmioFlag search) {
    const MmioResult error = _mmio.descend(&chunk, parent, search);
    if (error)
        QO_LOG(kDebug1, this) << "mmio Descend failed ,err= " << error;
    return !error;
}

bool WavSource::readFormat(const MmioChunk& chunk) {
    WAVEFORMATEX stored;
    if (_mmio.read(&stored, sizeof stored) != sizeof stored) {
        QO_LOG(kDebug1, this) << "mmio Read failed ,err= " << 0;
        return false;
    }
    if (stored.nBlockAlign == 0) {
        QO_LOG(kDebug1, this) << "Open pwf->nBlockAlign==0";
        return false;
    }
    _blockAlign = stored.nBlockAlign;
    _format = pcmFormatOf(stored);

    if (stored.wFormatTag != WAVE_FORMAT_PCM) {
        stored.cbSize = extraBytesHeld(stored, chunk);
        std::vector<uint8_t> record(sizeof stored + stored.cbSize);
        std::memcpy(record.data(), &stored, sizeof stored);
        if (_mmio.read(record.data() + sizeof stored, stored.cbSize) != stored.cbSize ||
            _acm.open(toWaveFormat(_format), *reinterpret_cast<const WAVEFORMATEX*>(record.data())) != 0)
            return false;
    }
    return _format.valid();
}

void WavSource::close() {
    _mmio.close();
    _acm.close();
    _data = {};
    _wholeFramesEnd = 0;
    _blockAlign = 0;
    _format = {};
}

unsigned WavSource::read(void* buffer, unsigned bytes) {
    return _acm.opened() ? readExpanded(static_cast<uint8_t*>(buffer), bytes) : readFrames(buffer, bytes);
}

/// Whole frames only. A stream that fails inside a frame takes back what it gave of it, so that a later read begins the
/// frame again.
unsigned WavSource::readFrames(void* buffer, unsigned bytes) {
    if (!opened())
        return 0;
    const auto asked =
        static_cast<unsigned>(std::min<uint64_t>(bytes, _wholeFramesEnd - std::min(position(), _wholeFramesEnd)));
    const unsigned got = readStored(buffer, asked);
    const auto broken = static_cast<unsigned>(std::min<uint64_t>(got, position() % _blockAlign));
    if (got < asked && broken > 0 && _mmio.seek(-int64_t{broken}, MMIO_FROM_HERE) >= 0)
        return got - broken;
    return got;
}

unsigned WavSource::readStored(void* buffer, unsigned bytes) {
    const uint64_t left = size() - std::min(position(), size());
    return std::max<int64_t>(_mmio.read(buffer, std::min<uint64_t>(bytes, left)), 0);
}

unsigned WavSource::readExpanded(uint8_t* buffer, unsigned bytes) {
    std::array<uint8_t, kCompressedBytesAStep> compressed;
    unsigned delivered = 0;
    while (delivered < bytes) {
        const auto drained = _acm.convert(nullptr, 0, buffer + delivered, bytes - delivered);
        if (drained.error)
            break;
        delivered += drained.produced;
        if (drained.produced == 0) {
            const unsigned count = readStored(compressed.data(), compressed.size());
            if (count == 0 || _acm.convert(compressed.data(), count, nullptr, 0).error)
                break;
        }
    }
    return delivered;
}

bool WavSource::seek(uint64_t position) {
    if (!opened() || position > size())
        return false;
    const uint64_t target = _data.dataOffset + position - position % _blockAlign;
    if (_mmio.seek(static_cast<int64_t>(target), MMIO_FROM_START) < 0)
        return false;
    _acm.dropInput();
    return true;
}

} // namespace vek::mmf::impl
