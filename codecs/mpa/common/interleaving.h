// Between one array of interleaved samples and an array for each channel. These do their work, and then give
// DSP_STATUS_WARN_MISALIGNED, when any of the arrays is off a 16-byte boundary.
#pragma once

#include "dsp/status.h"

namespace vek {

/// dst[channel][i] = src[i * channels + channel]
DspStatus mpaDeinterleaveI16(const int16_t* src, int32_t channels, int32_t len, int16_t* const* dst);
DspStatus mpaDeinterleaveF32(const float* src, int32_t channels, int32_t len, float* const* dst);

/// dst[i * channels + channel] = src[channel][i]
DspStatus mpaInterleaveF32(const float* const* src, int32_t channels, int32_t len, float* dst);

namespace mpa {

inline bool misaligned(const void* array) {
    return reinterpret_cast<uintptr_t>(array) % 16 != 0;
}

} // namespace mpa
} // namespace vek
