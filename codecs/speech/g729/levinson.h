// From an autocorrelation to the filter that predicts it: G.729 clause 3.2.2.
#pragma once

#include "codecs/speech/g729/dimensions.h"
#include "dsp/status.h"

namespace vek::g729 {

struct LpSolution {
    LpFilter filter;
    std::array<float, kBackwardOrder> reflection; ///< Zero beyond where the recursion ended.
    float error;                                  ///< The energy of the residual.
};

/// The warning that a reflection coefficient came too close to 1.
inline constexpr DspStatus kUnstableFilter = DSP_STATUS_WARN_SATURATED;

/// Solves for the order that the length of `autocorrelation` implies: DSP_STATUS_BAD_SIZE unless that is in 1..30.
/// After `kUnstableFilter` the solution goes as far as the recursion did, and its error is 0.001.
DspStatus g729LevinsonDurbin(Signal autocorrelation, LpSolution& solution);

/// The recursion with a fallback. A stable result is kept in `lastFilter` and `lastReflection`, which stand in for an
/// unstable one.
LpSolution solveOrRepeat(Signal autocorrelation, LpFilter& lastFilter, std::array<float, 2>& lastReflection);

} // namespace vek::g729
