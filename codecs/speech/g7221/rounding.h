#pragma once

#include "dsp/fixed_point.h"

namespace vek::g7221 {

/// sum / 2^kBits with halves rounded up, and saturated. Shifting in two steps keeps the addition from overflowing.
template <int kBits>
constexpr int16_t roundSum(int32_t sum) {
    return saturate16(((sum >> (kBits - 1)) + 1) >> 1);
}

} // namespace vek::g7221
