/*
 * Runs a second-order high-pass or low-pass filter over interleaved 8-bit or 16-bit PCM. The
 * coefficients are worked out once, on construction, and shared by the channels, while each
 * channel has its own history. The history outlives a call, so consecutive buffers are filtered as
 * one stream and must arrive in order.
 */
#include "dsp/byte_order.h"

#include <qo/logger.h>
#include <vek/dsp.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vek::dsp {
namespace impl {
namespace {

// Scaled so that the factor of the current output is 1. The `b` values weigh inputs, and the `a`
// values weigh earlier outputs and are subtracted.
struct Coefficients {
    double b0, b1, b2, a1, a2;
};

/// The bilinear transform of a second-order section with a Q of 1.
Coefficients design(PassFilterType type, unsigned sampleRate, unsigned cutOffFrequency) {
    const double angle = cutOffFrequency * 2.0 * std::numbers::pi / sampleRate;
    const double cosine = std::cos(angle);
    const double alpha = std::sin(angle) * 0.5;
    const double scale = 1 / (1 + alpha);
    const bool highPass = type == PASS_FILTER_TYPE_HIGH_PASS;
    // A low-pass at 1000 Hz and 8000 samples a second has a gain of 0.216, hence b = 0.108, 0.216,
    // 0.108 and a = -1.045, 0.478. A constant signal then passes unchanged. For a high-pass the
    // three `b` values add up to zero, which removes it.
    const double gain = (highPass ? 1 + cosine : 1 - cosine) * scale;
    return {0.5 * gain, highPass ? -gain : gain, 0.5 * gain, -2 * cosine * scale, (1 - alpha) * scale};
}

/// The last two inputs and outputs of one channel.
struct History {
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // The new history is built from the old members before it is assigned. The output is clamped
    // before it is kept, so an overload is not fed back beyond the sample range.
    int32_t filter(const Coefficients& c, int32_t x, int32_t lowest, int32_t highest) {
        // The extra precision keeps a sum that is a whole number from being truncated to the one below.
        const auto times = [](long double coefficient, int32_t sample) { return coefficient * sample; };
        const auto sum =
            static_cast<double>(times(c.b1, x1) + times(c.b0, x) + times(c.b2, x2) - times(c.a1, y1) - times(c.a2, y2));
        *this = {x, x1, std::clamp(static_cast<int32_t>(sum), lowest, highest), y1};
        return y1;
    }
};

} // namespace

class PassFilter final : public IPassFilter {
public:
    PassFilter(PassFilterType type, const Format& format, unsigned cutOffFrequency)
        : _cutOffFrequency(cutOffFrequency), _format(format), _type(type), _channels(format.channels) {
        QO_ASSERT(type == PASS_FILTER_TYPE_HIGH_PASS || type == PASS_FILTER_TYPE_LOW_PASS);
        QO_ASSERT(format.valid());
        QO_ASSERT(cutOffFrequency > 0);
        _coefficients = design(type, format.sampleRate, cutOffFrequency);
    }

    PassFilterType type() const override { return _type; }
    Format format() const override { return _format; }
    unsigned cutOffFrequency() const override { return _cutOffFrequency; }

    void process(const void* in, unsigned bytes, void* out) override {
        QO_ASSERT(in != NULL);
        QO_ASSERT(out != NULL);
        // Other widths are passed through unfiltered.
        if (_format.bitsPerSample != 8 && _format.bitsPerSample != 16) {
            QO_LOG(kWarn, this) << "sample bit(" << _format.bitsPerSample << ") unsupported";
            std::memmove(out, in, bytes);
            return;
        }

        // An incomplete last frame is neither filtered nor written: 10 bytes of 16-bit stereo
        // become 8.
        bytes -= bytes % _format.frameBytes();
        // Sampled audio holds nothing above half its rate, so with such a cut-off a low-pass keeps
        // everything and a high-pass leaves silence. The histories are not touched. 64 bits keep
        // the doubling from overflowing.
        const bool everythingIsBelow = uint64_t{_cutOffFrequency} * 2 >= _format.sampleRate;
        if (everythingIsBelow && _type == PASS_FILTER_TYPE_LOW_PASS)
            std::memmove(out, in, bytes);
        else if (everythingIsBelow)
            std::memset(out, _format.silentByte(), bytes);
        else if (_format.bitsPerSample == 16)
            filter<int16_t, 0, -INT16_MAX, INT16_MAX>(in, bytes, out);
        else
            filter<uint8_t, 128, INT8_MIN, INT8_MAX>(in, bytes, out);
    }

private:
    // `Silence` is the stored value of a zero signal. It is taken off before filtering and put
    // back afterwards, so 8-bit results of -128..127 are stored as 0..255.
    template <class Sample, int Silence, int Lowest, int Highest>
    void filter(const void* in, size_t bytes, void* out) {
        for (size_t channel = 0; channel < _channels.size(); ++channel) {
            History history = _channels[channel];
            // Steps through one channel of the interleaved frames: the second of 16-bit stereo is
            // at bytes 2, 6, 10. Each sample is read before its place is written, so `out` may be
            // `in`.
            for (size_t at = channel * sizeof(Sample); at < bytes; at += _format.frameBytes()) {
                const int32_t x = loadLittleEndian<Sample>(static_cast<const uint8_t*>(in) + at) - Silence;
                const int32_t y = history.filter(_coefficients, x, Lowest, Highest);
                storeLittleEndian<Sample>(static_cast<uint8_t*>(out) + at, y + Silence);
            }
            // Kept for the next buffer, which would otherwise start from silence and click.
            _channels[channel] = history;
        }
    }

    unsigned _cutOffFrequency;
    Format _format;
    PassFilterType _type;
    Coefficients _coefficients{};
    std::vector<History> _channels;
};

} // namespace impl

boost::shared_ptr<IPassFilter> IPassFilter::New(PassFilterType type, const Format& format, unsigned cutOffFrequency) {
    return boost::make_shared<impl::PassFilter>(type, format, cutOffFrequency);
}

} // namespace vek::dsp
