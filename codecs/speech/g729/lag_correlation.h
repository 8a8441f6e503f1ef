// Finds the delay at which a signal's past best matches a target.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

/// Both ends belong to the range.
struct LagRange {
    int32_t first;
    int32_t last;

    bool operator==(const LagRange&) const = default;
};

struct LagCorrelation {
    int32_t lag;
    float correlation;
};

/// The lag with the largest sum of target[n] * signal[n - lag], the shortest of equals. The range lies within 0..145.
LagCorrelation g729MaxCorrelation(Signal target, const float* signal, LagRange lags);

/// The same for a signal and its own past, which stands before it.
inline LagCorrelation g729MaxCorrelationInRange(Signal signal, LagRange lags) {
    return g729MaxCorrelation(signal, signal.data(), lags);
}

} // namespace vek::g729
