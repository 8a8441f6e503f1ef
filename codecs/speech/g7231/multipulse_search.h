// The fixed codebook search at 6.3 kbit/s: multipulse maximum likelihood quantisation (G.723.1, 2.15).
#pragma once

#include "dsp/status.h"

namespace vek::g7231 {

/// Finds the pulses that best match `target`, and gives their fields and the `vector` that a decoder makes of those.
/// `vector` may be `target`.
DspStatus g7231MultipulseSearch(int openLoopLag, const int16_t* impulseResponse, const int16_t* target, int16_t* vector,
                                int16_t* grid, int16_t* pulseTrain, int16_t* gainIndex, int16_t* signs,
                                uint32_t* positions, int subframe);

} // namespace vek::g7231
