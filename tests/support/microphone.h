#pragma once

#include "tests/support/signals.h"

#include <vek/dev.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace vek::test {

/// Records, from its creation on, what is played to the test's sound server. Its queue holds two minutes, so that it
/// needs no attention meanwhile.
class Microphone {
public:
    static constexpr Format kFormat{48000, 16, 1};

    Microphone() {
        if (!_device->open(kFormat, kFormat.bytesForMs(20), 6000) || source().read(nullptr, 2) != 2)
            throw std::runtime_error("the microphone does not record");
    }

    /// Everything up to now, without its silences: a busy machine may put one anywhere.
    Pcm sounds() {
        const auto elapsed = std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - _start);
        Pcm heard(kFormat.bytesForMs(elapsed.count() + kLatencyMs) / 2);
        heard.resize(source().read(heard.data(), 2 * heard.size()) / 2);

        const auto isQuiet = [](int16_t sample) { return std::abs(sample) < 500; };
        Pcm kept;
        for (auto from = heard.begin(); from != heard.end();) {
            const auto quietFrom = std::find_if(from, heard.end(), isQuiet);
            const auto quietTo = std::find_if_not(quietFrom, heard.end(), isQuiet);
            kept.insert(kept.end(), from, quietTo - quietFrom < kShortestSilence ? quietTo : quietFrom);
            from = quietTo;
        }
        return kept;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr unsigned kLatencyMs = 200;
    static constexpr int kShortestSilence = 24; ///< In samples; longer than a tone takes to cross zero.

    ISource& source() { return dynamic_cast<ISource&>(*_device); }

    Clock::time_point _start = Clock::now();
    boost::shared_ptr<dev::IDevice> _device = dev::IDevice::New(true, {});
};

} // namespace vek::test
