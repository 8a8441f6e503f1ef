#include <qo/sys.h>
#include <vek/dsp.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <span>

namespace vek {

template class TArray<dsp::Tone>;

namespace dsp {
namespace {

using Sine = std::span<const int32_t>;

/// A sine table holds one period of this frequency.
constexpr unsigned kTableHz = 20;
constexpr int kPeak = 32767;
constexpr int kFullVolume = 65535;

qo::sys::Mutex sineTablesMutex;
std::map<unsigned, std::vector<int32_t>> sineTables; // by sample rate; an entry never changes once it is filled

Sine sineTable(unsigned sampleRate) {
    const qo::sys::ScopedLock lock(sineTablesMutex);
    std::vector<int32_t>& table = sineTables[sampleRate];
    const unsigned size = sampleRate / kTableHz;
    for (size_t i = table.size(); i < size; ++i)
        table.push_back(static_cast<int32_t>(kPeak * std::sin(2 * std::numbers::pi * static_cast<double>(i) / size)));
    return table;
}

int16_t sampleOf(const Tone& tone, Sine sine, uint64_t index) {
    const auto at = [&](unsigned hz) { return sine[hz * index / kTableHz % sine.size()]; };
    const int64_t sum = at(tone.frequency1) + at(tone.frequency2);
    return static_cast<int16_t>(std::clamp<int64_t>(sum * tone.volume / kFullVolume, -kPeak, kPeak));
}

/// Fills `out` with the tone from its byte `offset` on. Either end may lie in the middle of a sample.
void synthesizeTone(const Tone& tone, Sine sine, uint64_t offset, std::span<uint8_t> out) {
    for (size_t done = 0; done < out.size();) {
        const auto sample = static_cast<uint16_t>(sampleOf(tone, sine, (offset + done) / 2));
        if ((offset + done) % 2 == 0)
            out[done++] = sample & 0xFF;
        if (done < out.size())
            out[done++] = sample >> 8;
    }
}

} // namespace

namespace impl {

class DTMFEncoder final : public IDTMFEncoder, public ISource, public qo::func::IRandomAccess {
public:
    explicit DTMFEncoder(unsigned sampleRate) : _format{sampleRate, 16, 1}, _sine(sineTable(sampleRate)) {}

    ISource* source() override { return this; }
    qo::func::IRandomAccess* randomAccess() override { return this; }
    TArray<Tone> tones() const override { return _tones; }

    void setTones(const TArray<Tone>& tones) override {
        clear();
        _tones = tones;
    }

    void clear() override {
        seek(0);
        _tones.clear();
    }

    Format format() const override { return _format; }

    unsigned read(void* buffer, unsigned bytes) override {
        QO_ASSERT(buffer != NULL);
        unsigned delivered = 0;
        while (delivered < bytes && _toneIndex < _tones.size()) {
            const auto count = std::min<uint64_t>(toneBytes(_toneIndex) - _toneOffset, bytes - delivered);
            synthesizeTone(_tones[_toneIndex], _sine, _toneOffset, {static_cast<uint8_t*>(buffer) + delivered, count});
            delivered += count;
            _toneOffset += count;
            if (_toneOffset == toneBytes(_toneIndex)) {
                ++_toneIndex;
                _toneOffset = 0;
            }
        }
        return delivered;
    }

    uint64_t size() override { return bytesBefore(_tones.size()); }
    uint64_t position() override { return bytesBefore(_toneIndex) + _toneOffset; }
    bool truncate(uint64_t) override { return false; }

    bool seek(uint64_t position) override {
        if (position != 0 && position >= size())
            return false;
        _toneOffset = position;
        for (_toneIndex = 0; _toneOffset != 0 && _toneOffset >= toneBytes(_toneIndex); ++_toneIndex)
            _toneOffset -= toneBytes(_toneIndex);
        return true;
    }

private:
    uint64_t toneBytes(unsigned index) const {
        return uint64_t{_tones[index].durationMs} * _format.sampleRate / 1000 * _format.frameBytes();
    }

    uint64_t bytesBefore(unsigned index) const {
        uint64_t bytes = 0;
        for (unsigned i = 0; i < index; ++i)
            bytes += toneBytes(i);
        return bytes;
    }

    Format _format;
    Sine _sine;
    TArray<Tone> _tones;
    unsigned _toneIndex = 0;
    uint64_t _toneOffset = 0; ///< In bytes.
};

} // namespace impl

boost::shared_ptr<IDTMFEncoder> IDTMFEncoder::New(unsigned sampleRate) {
    QO_ASSERT(sampleRate > 0);
    return sampleRate < kTableHz ? nullptr : boost::make_shared<impl::DTMFEncoder>(sampleRate);
}

} // namespace dsp
} // namespace vek
