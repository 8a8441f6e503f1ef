#pragma once

#include <xmmintrin.h>

namespace vek {

/// Until the end of the scope, a result too small for a normal float is zero on this thread.
///
/// A recursive filter that is fed silence decays into the denormal range, where every operation is many times slower,
/// and rounding can keep it there for good.
class FlushDenormals {
public:
    FlushDenormals() { _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON); }
    ~FlushDenormals() { _MM_SET_FLUSH_ZERO_MODE(_callersMode); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    unsigned _callersMode = _MM_GET_FLUSH_ZERO_MODE();
};

} // namespace vek
