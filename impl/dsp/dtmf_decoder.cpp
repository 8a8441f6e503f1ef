#include "dsp/byte_order.h"
#include "dsp/constant_math.h"

#include <qo/logger.h>
#include <vek/dsp.h>

#include <boost/make_shared.hpp>

#include <array>
#include <bit>
#include <cstdlib>
#include <utility>

namespace vek::dsp {
namespace impl {
namespace {

constexpr unsigned kWorkingRate = 8000;

/// The keypad's four rows, then its four columns (ITU-T Q.23).
constexpr std::array kBandHz{697, 770, 852, 941, 1209, 1336, 1477, 1633};
constexpr int kBands = kBandHz.size();
constexpr std::array kKeypad{"123A", "456B", "789C", "*0#D"};
constexpr char kNoKey = '?';

/// The key of each set of sounding bands; bit k of the index is band k.
constexpr auto dtmfKeyTable = constant::tabulate<char, 1 << kBands>([](unsigned mask) {
    const unsigned rows = mask & 0xF;
    const unsigned columns = mask >> 4;
    return std::has_single_bit(rows) && std::has_single_bit(columns)
               ? kKeypad[std::countr_zero(rows)][std::countr_zero(columns)]
               : kNoKey;
});

// Q12, as are the coefficients. The input is scaled down to this range too.
constexpr int kOne = 4096;
constexpr int kInputDivisor = 32768 / kOne;
constexpr int kPoleRadius = 4014;  // 0.98
constexpr int kQuietestBand = 409; // 0.1
constexpr auto kTuning = constant::tabulate<int32_t, kBands>(
    [](int band) { return -kOne * constant::cosPi(2.0 * kBandHz[band] / kWorkingRate); });

// In samples.
constexpr int kInputSmoothing = 128;
constexpr int kBandSmoothing = 64;
constexpr unsigned kKeyRun = 520;

/// A band-pass filter with a gain of 2, made of a lattice all-pass section, and the mean magnitude of its output.
struct Resonator {
    int32_t delay1 = 0;
    int32_t delay2 = 0;
    int32_t bandLevel = 0;

    void feed(int32_t sample, int64_t tuning) {
        const int32_t difference = sample - delay2;
        const auto damped = static_cast<int32_t>(int64_t{kPoleRadius} * difference / kOne);
        const int32_t forward = sample + damped;
        const auto turned = static_cast<int32_t>(tuning * (forward - delay1) / kOne);
        delay2 = delay1 + turned;
        delay1 = forward + turned;
        bandLevel += (std::abs(difference - damped) - bandLevel) / kBandSmoothing;
    }
};

} // namespace

class DTMFDecoder final : public IDTMFDecoder, public IRender {
public:
    explicit DTMFDecoder(unsigned sampleRate) : _sampleRate(sampleRate) {}

    IRender* render() override { return this; }
    qo::String keys() override { return std::exchange(_keys, {}); }

    Format format() const override { return {_sampleRate, 16, 1}; }
    void flush() override {}

    unsigned write(const void* buffer, unsigned bytes) override {
        QO_ASSERT(buffer != NULL);
        const uint64_t end = uint64_t{bytes / 2} * kWorkingRate;
        for (; _nextPick < end; _nextPick += _sampleRate)
            follow(soundingBands(loadSample(buffer, _nextPick / kWorkingRate) / kInputDivisor));
        _nextPick -= end;
        return bytes;
    }

private:
    /// A band sounds when its tone makes up more than half of the input.
    unsigned soundingBands(int32_t sample) {
        _inputLevel += (std::abs(sample) - _inputLevel) / kInputSmoothing;
        unsigned mask = 0;
        for (int band = 0; band < kBands; ++band) {
            _resonators[band].feed(sample, kTuning[band]);
            if (_resonators[band].bandLevel > std::max(kQuietestBand, _inputLevel))
                mask |= 1U << band;
        }
        return mask;
    }

    /// Notes a key once, when its two bands have been sounding alone for long enough.
    void follow(unsigned mask) {
        const char key = dtmfKeyTable[mask];
        if (mask != std::exchange(_lastMask, mask)) {
            _runLength = 0;
        } else if (_runLength++ == kKeyRun && key != kNoKey) {
            QO_LOG(kDebug3, this) << "dtmf detected '" << key << "' in PCM-16 stream";
            _keys.append({&key, 1});
        }
    }

    unsigned _sampleRate;
    /// Where the next sample of the working rate lies from the start of the next write, in 1/8000 of an input sample.
    uint64_t _nextPick = 0;
    std::array<Resonator, kBands> _resonators;
    int32_t _inputLevel = 0;
    unsigned _lastMask = 0;
    uint64_t _runLength = 0;
    qo::String _keys;
};

} // namespace impl

boost::shared_ptr<IDTMFDecoder> IDTMFDecoder::New(unsigned sampleRate) {
    return sampleRate == 0 ? nullptr : boost::make_shared<impl::DTMFDecoder>(sampleRate);
}

} // namespace vek::dsp
