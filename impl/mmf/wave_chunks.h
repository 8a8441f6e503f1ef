// What the WAV source and the WAV render agree on.
#pragma once

#include "impl/mmf/mmio.h"

#include <vek/vek.h>

namespace vek::mmf::impl {

inline constexpr uint32_t kWaveForm = fourCC("WAVE");
inline constexpr uint32_t kFormatChunk = fourCC("fmt ");
inline constexpr uint32_t kDataChunk = fourCC("data");

/// The PCM that goes into or comes out of a file of this format.
constexpr Format pcmFormatOf(const WAVEFORMATEX& stored) {
    const uint32_t bits = stored.wFormatTag == WAVE_FORMAT_PCM ? stored.wBitsPerSample : 16;
    return {stored.nSamplesPerSec, bits, stored.nChannels};
}

} // namespace vek::mmf::impl
