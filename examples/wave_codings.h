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

/// The coding of that name for audio of `pcm`'s rate, with as many of its channels as the coding can carry.
inline std::optional<WaveCoding> waveCoding(std::string_view name, const vek::Format& pcm) {
    constexpr uint16_t kAdpcmBytes = 256; // of one channel in a block
    const auto upToStereo = static_cast<uint16_t>(std::min(pcm.channels, 2U));
    const auto allChannels = static_cast<uint16_t>(pcm.channels);

    struct Block {
        uint16_t channels, bitsPerSample, bytesPerChannel;
        int16_t frames;
    };
    // The first extra word is the frames in a block.
    const auto coding = [&](vek::WaveFormatTag tag, Block block, uint16_t extraBytes) {
        const auto blockBytes = static_cast<uint16_t>(block.bytesPerChannel * block.channels);
        const auto bytesASecond = static_cast<uint32_t>(uint64_t{pcm.sampleRate} * blockBytes / block.frames);
        return WaveCoding{
            {tag, block.channels, pcm.sampleRate, bytesASecond, blockBytes, block.bitsPerSample, extraBytes},
            {block.frames}};
    };

    if (name == "pcm")
        return WaveCoding{vek::toWaveFormat(pcm)};
    if (name == "ulaw")
        return coding(vek::WAVE_FORMAT_MULAW, {allChannels, 8, 1, 1}, 0);
    if (name == "alaw")
        return coding(vek::WAVE_FORMAT_ALAW, {allChannels, 8, 1, 1}, 0);
    if (name == "gsm")
        return coding(vek::WAVE_FORMAT_GSM610, {1, 0, 65, 320}, 2);
    if (name == "ima")
        return coding(vek::WAVE_FORMAT_IMA_ADPCM, {upToStereo, 4, kAdpcmBytes, 505}, 2);
    if (name == "msadpcm") {
        WaveCoding adpcm = coding(vek::WAVE_FORMAT_ADPCM, {upToStereo, 4, kAdpcmBytes, 500}, sizeof adpcm.extra);
        // Then the number of predictors, and the customary pair of weights for each.
        adpcm.extra = {adpcm.extra[0], 7, 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
        return adpcm;
    }
    return std::nullopt;
}

} // namespace host
