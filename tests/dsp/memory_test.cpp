/*
 * Checks that aligned allocations start on a 32-byte boundary and can be written to their last
 * element, and that counts of zero or below give null, which can be freed.
 */
#include "dsp/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vek {
namespace {

TEST(AlignedMemory, IsOnItsBoundaryAndWhollyUsable) {
    for (int32_t count = 1; count < 70; ++count) {
        const AlignedBlock<float> block(memAlignedAllocF32(count));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block.get()) % 32, 0U);
        std::fill_n(block.get(), count, -1.F);
    }
}

TEST(AlignedMemory, IsNullForNoElements) {
    EXPECT_EQ(memTableAlloc(0), nullptr);
    EXPECT_EQ(memAlignedAlloc(-5), nullptr);
    EXPECT_EQ(memAlignedAllocF32(0), nullptr);
    memAlignedFree(nullptr);
}

} // namespace
} // namespace vek
