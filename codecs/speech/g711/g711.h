// ITU-T G.711: one 16-bit sample to one code byte and back. There is no state, so any thread may call these.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace vek {

// A code is a sign bit, three bits of segment and four of mantissa. Each segment is twice as wide as the one before.
// On the line, A-law inverts every second bit and mu-law all of them.

constexpr uint8_t g711CompressAlaw(int32_t sample) {
    const int32_t value = sample >> 3;
    const auto magnitude = static_cast<uint32_t>(std::min(value < 0 ? ~value : value, 0xFFF));
    const uint32_t segment = std::bit_width(magnitude >> 5);
    const uint32_t mantissa = magnitude >> std::max(segment, 1U) & 0xF; // segments 0 and 1 have the same step
    return static_cast<uint8_t>((segment << 4 | mantissa) ^ (value < 0 ? 0x55 : 0xD5));
}

constexpr int16_t g711ExpandAlaw(uint8_t code) {
    const int bits = code ^ 0x55;
    const int segment = bits >> 4 & 7;
    const int middleOfStep = 16 * (bits & 0xF) + 8;
    const int magnitude = segment == 0 ? middleOfStep : (256 + middleOfStep) << (segment - 1);
    return static_cast<int16_t>(bits & 0x80 ? magnitude : -magnitude);
}

/// Added to a 14-bit magnitude, it puts the ends of the mu-law segments on powers of two.
inline constexpr int kMulawBias = 33;

constexpr uint8_t g711CompressMulaw(int32_t sample) {
    const int32_t value = sample >> 2;
    const auto biased = static_cast<uint32_t>(std::min((value < 0 ? -value : value) + kMulawBias, 0x1FFF));
    const uint32_t segment = std::bit_width(biased >> 6);
    const uint32_t mantissa = biased >> (segment + 1) & 0xF;
    return static_cast<uint8_t>((segment << 4 | mantissa) ^ (value < 0 ? 0x7F : 0xFF));
}

constexpr int16_t g711ExpandMulaw(uint8_t code) {
    const int bits = code ^ 0xFF;
    const int biased = (2 * (bits & 0xF) + kMulawBias) << (bits >> 4 & 7);
    const int magnitude = 4 * (biased - kMulawBias);
    return static_cast<int16_t>(bits & 0x80 ? -magnitude : magnitude);
}

enum class G711Law { Mu, A };

// The same for a run of samples. `pcm` needs no alignment.
void g711Compress(G711Law law, const void* pcm, size_t samples, uint8_t* codes);
void g711Expand(G711Law law, const uint8_t* codes, size_t samples, void* pcm);

} // namespace vek
