/*
 * Measures the loudness of a PCM stream on demand, as 0 to 100. Reading the level arms the meter,
 * and the next buffer is then measured and smoothed into it; buffers in between are ignored.
 */
#include "dsp/byte_order.h"

#include <vek/dsp.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vek::dsp {
namespace impl {
namespace {

/// Maps the largest distance of every second sample from `centre` to 0..100, on a scale that is nearly logarithmic.
template <class Sample>
unsigned loudness(const void* samples, size_t bytes, int centre, double fullScale) {
    int peak = 0;
    // In interleaved stereo this looks at the first channel only. An incomplete last sample is
    // left out.
    for (size_t at = 0; at + sizeof(Sample) <= bytes; at += 2 * sizeof(Sample))
        peak = std::max(peak, std::abs(loadLittleEndian<Sample>(static_cast<const uint8_t*>(samples) + at) - centre));
    // Half of full scale gives log10(5.5), or 74, and full scale gives 100.
    return static_cast<unsigned>(100 * std::log10(1 + 9 * peak / fullScale));
}

} // namespace

class SignalLevel final : public ISignalLevel {
public:
    explicit SignalLevel(unsigned bits) : _bits(bits) {}

    unsigned bits() const override { return _bits; }

    unsigned level() override {
        _armed = true;
        return _level;
    }

    void reset() override {
        _level = 0;
        _armed = false;
    }

    void process(const void* samples, unsigned bytes) override {
        if (!std::exchange(_armed, false))
            return;
        const unsigned measured = measure(samples, bytes);
        // The level rises at once but falls halfway each time: silence after 80 gives 40, 20, 10.
        _level = measured > _level ? measured : (_level + measured) / 2;
    }

private:
    unsigned measure(const void* samples, unsigned bytes) const {
        switch (_bits) {
        case 8:
            // An empty buffer returns the old level, which the averaging leaves as it is, though
            // the arming is used up.
            return bytes == 0 ? _level : loudness<uint8_t>(samples, bytes, 127, 128);
        case 16:
            return bytes < 2 ? _level : loudness<int16_t>(samples, bytes, 0, 32768);
        default:
            return 0;
        }
    }

    unsigned _bits;
    unsigned _level = 0;
    bool _armed = false;
};

} // namespace impl

boost::shared_ptr<ISignalLevel> ISignalLevel::New(unsigned bits) {
    return boost::make_shared<impl::SignalLevel>(bits);
}

} // namespace vek::dsp
