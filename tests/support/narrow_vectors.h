#pragma once

#include "dsp/simd.h"

#include <utility>

namespace vek::test {

/// Until the end of the scope, kernels run as they do on a processor without AVX2.
class NarrowVectors {
public:
    NarrowVectors() = default;
    ~NarrowVectors() { wideVectorsEnabled = _wereEnabled; }
    NarrowVectors(const NarrowVectors&) = delete;
    NarrowVectors& operator=(const NarrowVectors&) = delete;

private:
    bool _wereEnabled = std::exchange(wideVectorsEnabled, false);
};

} // namespace vek::test
