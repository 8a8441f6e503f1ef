// From a predictor to its line spectral pairs (G.723.1, 2.5).
#pragma once

#include "dsp/status.h"

namespace vek::g7231 {

/// The LSPs of the predictor with slightly widened formants, or `previous` when fewer than ten are found.
DspStatus g7231LpcToLsp(const int16_t* lpc, const int16_t* previous, int16_t* lsp);

} // namespace vek::g7231
