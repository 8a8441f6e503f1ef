// The record by which WAV files and wave devices describe their audio, under its customary names.
#pragma once

#include <cstdint>

namespace vek {

/// The values of `WAVEFORMATEX::wFormatTag` that the library reads and writes.
enum WaveFormatTag : uint16_t {
    WAVE_FORMAT_PCM = 0x01,
    WAVE_FORMAT_ADPCM = 0x02, ///< MS ADPCM.
    WAVE_FORMAT_ALAW = 0x06,
    WAVE_FORMAT_MULAW = 0x07,
    WAVE_FORMAT_IMA_ADPCM = 0x11,
    WAVE_FORMAT_GSM610 = 0x31,
};

/// The body of a "fmt " chunk. Whoever passes one puts its `cbSize` extra bytes directly behind it in memory.
struct [[gnu::packed]] WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign; ///< The bytes of one frame of PCM, or of one compressed block.
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

static_assert(sizeof(WAVEFORMATEX) == 18);

} // namespace vek
