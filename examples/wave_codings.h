// The "fmt " records by which a host asks the WAV render for each coding.
#pragma once

#include <vek/vek.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace host {

/// A record and the extra words behind it, of which `format.cbSize` bytes count.
struct WaveCoding {
    vek::WAVEFORMATEX format;
    std::array<int16_t, 16> extra{};
};

/// What a compressed coding puts in one block.
struct BlockLayout {
    vek::WaveFormatTag tag;
    uint16_t bitsPerSample;
    uint16_t bytesPerChannel;
    int16_t frames;
    uint16_t mostChannels;
    uint16_t extraBytes; ///< The first extra word repeats `frames`.
};

// clang-format off
//                                     tag                         bits bytes frames channels    extra
inline constexpr BlockLayout kMulaw   {vek::WAVE_FORMAT_MULAW,     8,   1,    1,     UINT16_MAX, 0};
inline constexpr BlockLayout kAlaw    {vek::WAVE_FORMAT_ALAW,      8,   1,    1,     UINT16_MAX, 0};
inline constexpr BlockLayout kImaAdpcm{vek::WAVE_FORMAT_IMA_ADPCM, 4,   256,  505,   2,          2};
inline constexpr BlockLayout kMsAdpcm {vek::WAVE_FORMAT_ADPCM,     4,   256,  500,   2,          32};
inline constexpr BlockLayout kGsm     {vek::WAVE_FORMAT_GSM610,    0,   65,   320,   1,          2};
// clang-format on

inline WaveCoding compressedCoding(const BlockLayout& block, const vek::Format& pcm) {
    const auto channels = static_cast<uint16_t>(std::min<uint32_t>(pcm.channels, block.mostChannels));
    const auto blockBytes = static_cast<uint16_t>(block.bytesPerChannel * channels);
    const auto bytesASecond = static_cast<uint32_t>(uint64_t{pcm.sampleRate} * blockBytes / block.frames);
    return {{block.tag, channels, pcm.sampleRate, bytesASecond, blockBytes, block.bitsPerSample, block.extraBytes},
            {block.frames}};
}

/// The coding of that name that comes nearest to `pcm`: the same rate, as many of its channels as the coding can carry,
/// and samples of whole bytes.
inline std::optional<WaveCoding> waveCoding(std::string_view name, const vek::Format& pcm) {
    if (name == "pcm")
        return WaveCoding{vek::toWaveFormat({pcm.sampleRate, (pcm.bitsPerSample + 7) / 8 * 8, pcm.channels})};
    if (name == "ulaw")
        return compressedCoding(kMulaw, pcm);
    if (name == "alaw")
        return compressedCoding(kAlaw, pcm);
    if (name == "gsm")
        return compressedCoding(kGsm, pcm);
    if (name == "ima")
        return compressedCoding(kImaAdpcm, pcm);
    if (name == "msadpcm") {
        WaveCoding adpcm = compressedCoding(kMsAdpcm, pcm);
        // Behind the frames: the number of predictors, and the customary pair of weights for each.
        adpcm.extra = {kMsAdpcm.frames, 7, 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
        return adpcm;
    }
    return std::nullopt;
}

} // namespace host
