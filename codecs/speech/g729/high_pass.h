#pragma once

#include "dsp/iir.h"

#include <array>
#include <span>

namespace vek::g729 {

/// The filter at either end of the codec. It points into itself, so a copy needs an `init` of its own.
class HighPassFilter {
public:
    /// b0, b1, b2, then a0, a1, a2.
    using Taps = std::array<float, 6>;

    void init(const Taps& taps) { fltIirInitF32(&_filter, taps.data(), kFilterOrder, nullptr, _buffer.data()); }
    void filter(std::span<float> signal) {
        fltIirInPlaceF32(signal.data(), static_cast<int32_t>(signal.size()), _filter);
    }

private:
    static constexpr int32_t kFilterOrder = 2;

    DspIirState* _filter;
    std::array<uint8_t, iirStateSize(kFilterOrder)> _buffer;
};

} // namespace vek::g729
