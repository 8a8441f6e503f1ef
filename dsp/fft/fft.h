// Fast Fourier transforms of N = 2^order floats or complex values.
//
// Forward is X[k] = sum of x[n] exp(-2 pi i n k / N), and inverse the same with +i, both in natural order and scaled
// as the record's flag says. A complex value is a real and then an imaginary part. `src` may equal `dst`.
//
// Only transforms of 8192 complex values or 16384 samples and more use `workBuffer`; when it is null they allocate.
#pragma once

#include "dsp/fft/fft_tables.h"

namespace vek {

DspStatus xfmFftForwardComplexF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer);

/// Writes the complex values X[0] to X[N/2]: N + 2 floats, or 2 when N is 1.
DspStatus xfmFftForwardRealF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer);

/// Writes the compact layout of N floats: the real X[0], the complex X[1] to X[N/2 - 1], and the real X[N/2].
DspStatus xfmFftForwardRealCompactF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer);

/// From the compact layout to N samples.
DspStatus xfmFftInverseRealCompactF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer);

/// srcDst = src * conj(srcDst), bin by bin, in the compact layout. An odd `len` has no X[N/2].
DspStatus xfmMulConjCompactF32(const float* src, float* srcDst, int32_t len);

} // namespace vek
