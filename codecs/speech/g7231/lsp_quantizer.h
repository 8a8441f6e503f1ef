// The predictive split vector quantiser of the LSPs (G.723.1, 2.5).
#pragma once

#include "dsp/status.h"

namespace vek::g7231 {

/// The 24-bit index that brings `previous`, the last frame's decoded LSPs, closest to `lsp`.
DspStatus g7231QuantizeLsp(const int16_t* lsp, const int16_t* previous, uint32_t* index);

} // namespace vek::g7231
