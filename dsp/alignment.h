#pragma once

#include <cstddef>
#include <cstdint>

namespace vek {

/// The boundary of every aligned block, and of the records that are built in a caller's buffer.
inline constexpr size_t kRecordAlignment = 32;

constexpr size_t roundUp(size_t size, size_t alignment = kRecordAlignment) {
    return (size + alignment - 1) / alignment * alignment;
}

/// The first address at or above `buffer` that lies on the boundary.
inline uint8_t* alignUp(void* buffer, size_t alignment = kRecordAlignment) {
    return static_cast<uint8_t*>(buffer) + (-reinterpret_cast<uintptr_t>(buffer) & (alignment - 1));
}

} // namespace vek
