#pragma once

#include "dsp/fft/fft_tables.h"

namespace vek::fft {

/// The unscaled forward transform of 2^order complex values, which must be direct or the order of the record's complex
/// tables. `src` may equal `dst`; `work` is aligned and has the record's `workSize`.
void transformComplex(const float* src, float* dst, int order, const DspFftTables& tables, uint8_t* work);

} // namespace vek::fft
