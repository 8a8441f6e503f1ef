#pragma once

#include <cstddef>

namespace vek::test {

/// How often the test and the layers linked into it have called malloc or operator new. A test that uses this names
/// `vek_test_allocations` among its USES.
size_t allocationCount();

} // namespace vek::test
