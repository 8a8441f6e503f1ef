/*
 * Blocks are cut from a larger heap allocation: the address is rounded up, and the heap's pointer
 * goes in the word below for the release to read back.
 */
#include "dsp/memory.h"

#include "dsp/alignment.h"

#include <cstdlib>

namespace vek {
namespace {

/// The heap's own pointer is kept just below the block.
void* allocateAligned(int32_t count, size_t elementSize) {
    if (count < 1)
        return nullptr;
    void* raw = kDspAllocator.mallocFn(sizeof(void*) + kRecordAlignment - 1 + count * elementSize);
    if (!raw)
        return nullptr;
    // Skipping one pointer before rounding leaves room for that word even when `raw` is already
    // aligned.
    void* block = alignUp(static_cast<void**>(raw) + 1);
    static_cast<void**>(block)[-1] = raw;
    return block;
}

} // namespace

const DspAllocatorTable kDspAllocator{std::malloc, std::calloc, std::realloc, std::free};

void* memTableAlloc(int32_t size) {
    return allocateAligned(size, 1);
}

float* memAlignedAllocF32(int32_t count) {
    return static_cast<float*>(allocateAligned(count, sizeof(float)));
}

void memTableFree(void* block) {
    if (block)
        kDspAllocator.freeFn(static_cast<void**>(block)[-1]);
}

} // namespace vek
