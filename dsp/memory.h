// Heap blocks on the boundary that the primitives' records and buffers use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vek {

struct DspAllocatorTable {
    void* (*mallocFn)(size_t size);
    void* (*callocFn)(size_t count, size_t size);
    void* (*reallocFn)(void* block, size_t size);
    void (*freeFn)(void* block);
};

/// The run-time library's heap, through which the primitives make every allocation.
extern const DspAllocatorTable kDspAllocator;

/// A block of `size` bytes on a 32-byte boundary; null when `size` is below 1 or memory has run out.
void* memTableAlloc(int32_t size);

/// Releases a block of any of these functions. Null is ignored.
void memTableFree(void* block);

/// Like `memTableAlloc`, for `count` floats.
float* memAlignedAllocF32(int32_t count);

inline void* memAlignedAlloc(int32_t size) {
    return memTableAlloc(size);
}

inline void memAlignedFree(void* block) {
    memTableFree(block);
}

struct AlignedFree {
    void operator()(void* block) const { memAlignedFree(block); }
};

/// Owns an aligned block.
template <class Element>
using AlignedBlock = std::unique_ptr<Element, AlignedFree>;

/// `memAlignedAlloc`, with an owner.
inline AlignedBlock<uint8_t> allocateBytes(int32_t size) {
    return AlignedBlock<uint8_t>(static_cast<uint8_t*>(memAlignedAlloc(size)));
}

} // namespace vek
