// The linker sends the calls here, and these pass them on, so the sanitizers still see every block.
#include "tests/support/allocations.h"

#include <atomic>

namespace {
std::atomic<size_t> allocations = 0;
} // namespace

extern "C" {
void* __real_malloc(size_t size);
void* __real__Znwm(size_t size);

void* __wrap_malloc(size_t size) {
    ++allocations;
    return __real_malloc(size);
}

void* __wrap__Znwm(size_t size) {
    ++allocations;
    return __real__Znwm(size);
}
}

size_t vek::test::allocationCount() {
    return allocations;
}
