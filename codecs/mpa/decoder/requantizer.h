// The requantization of Layer III, ISO/IEC 11172-3 clause 2.4.3.4.7.
#pragma once

#include "codecs/mpa/decoder/layer3_huffman.h"
#include "codecs/mpa/decoder/scale_factors.h"
#include "dsp/status.h"

namespace vek {

/// dst = |src|^(4/3), with the sign of src. The length may be 0.
DspStatus mpaRequantizePow43(const int16_t* src, float* dst, int32_t len);

/// dst = 2^((src - offset) / 4). The difference wraps around into -512..511, of which the lowest 8 give denormals.
DspStatus mpaGainFromExponent(const int16_t* src, int32_t offset, float* dst, int32_t len);

/// Multiplies the values from `bounds[band]` up to `bounds[band + 1]` by `gains[band]`.
DspStatus mpaScaleBands(float* values, const float* gains, const int16_t* bounds, int32_t bands);

namespace mpa::decoder {

void mpaL3Requantize(const QuantizedLines& quantized, const GranuleInfo& info, const BandLayout& layout,
                     const ScaleFactors& factors, Spectrum& spectrum);

} // namespace mpa::decoder
} // namespace vek
