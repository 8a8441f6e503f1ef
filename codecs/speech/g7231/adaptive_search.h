// The closed-loop search for the lag and the gains of the pitch predictor (G.723.1, 2.14).
#pragma once

#include "codecs/speech/g7231/dimensions.h"
#include "dsp/status.h"

namespace vek::g7231 {

/// Tries the lags from one below `openLoopLag` to one above it, or two above in an odd subframe. `history` is the past
/// excitation. A negative `sineFlag`, like large `tamingErrors`, rules the strongest gains out.
DspStatus g7231AdaptiveCodebookSearch(int openLoopLag, const int16_t* target, const int16_t* impulseResponse,
                                      const int16_t* history, const int32_t* tamingErrors, int16_t* lagOffset,
                                      int16_t* gainIndex, int subframe, int16_t sineFlag, int32_t rateCode);

/// Takes out of the target what the adaptive vector contributes to it.
void g7231UpdateTarget(const Subframe& adaptive, const Subframe& impulseResponse, Subframe& target);

} // namespace vek::g7231
