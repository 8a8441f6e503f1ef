// The CRC-16 of ISO/IEC 11172-3 clause 2.4.3.1.
#pragma once

#include "dsp/bit_stream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vek {

inline constexpr uint16_t kMpaCrcStart = 0xFFFF;

/// Returns the register after the low 16 bits of `value`.
[[nodiscard]] uint16_t mpaCrcUpdate16(uint16_t crc, uint32_t value);

/// Returns the register after the next `count` bits of `reader`.
[[nodiscard]] uint16_t mpaCrcUpdateBits(uint16_t crc, BitReader reader, size_t count);

/// The CRC word of a protected frame: it covers half of the header and `protectedBits` bits behind the word itself.
uint16_t mpaFrameCrc(std::span<const uint8_t> frame, size_t protectedBits);

/// Puts that word in its place behind the header.
void mpaStoreFrameCrc(std::span<uint8_t> frame, size_t protectedBits);

} // namespace vek
