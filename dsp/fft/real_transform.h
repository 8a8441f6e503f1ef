// Unscaled transforms of N real samples. Their spectrum is packed into N floats: the real X[0] and X[N/2], and then
// the complex X[1] to X[N/2 - 1]. `work` is aligned and has the record's `workSize`.
#pragma once

#include "dsp/fft/fft_tables.h"

namespace vek::fft {

/// `src` may equal `dst`.
void transformReal(const float* src, float* dst, const DspFftTables& tables, uint8_t* work);

void invertReal(float* data, const DspFftTables& tables, uint8_t* work);

} // namespace vek::fft
