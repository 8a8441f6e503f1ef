// Integers in byte buffers, at addresses of any alignment.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

namespace vek {

// Values are copied with `memcpy`, so a buffer may start at an odd address and be of another type.
// The big-endian functions swap the bytes of the little-endian ones, which are plain copies and
// therefore correct only on the little-endian host required here.
static_assert(std::endian::native == std::endian::little,
              "PCM samples and RIFF records are used as they lie in memory");

template <std::integral Value>
Value loadLittleEndian(const void* from) {
    Value value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

// `type_identity_t` blocks deduction from the argument, so the caller has to name the width that
// is written.
template <std::integral Value>
void storeLittleEndian(void* to, std::type_identity_t<Value> value) {
    std::memcpy(to, &value, sizeof value);
}

inline uint32_t loadBigEndian32(const void* from) {
    return __builtin_bswap32(loadLittleEndian<uint32_t>(from));
}

inline void storeBigEndian32(void* to, uint32_t value) {
    storeLittleEndian<uint32_t>(to, __builtin_bswap32(value));
}

/// Sample `index` of a run of 16-bit PCM.
inline int16_t loadSample(const void* pcm, size_t index) {
    return loadLittleEndian<int16_t>(static_cast<const uint8_t*>(pcm) + index * sizeof(int16_t));
}

inline void storeSample(void* pcm, size_t index, int16_t sample) {
    storeLittleEndian<int16_t>(static_cast<uint8_t*>(pcm) + index * sizeof(int16_t), sample);
}

} // namespace vek
