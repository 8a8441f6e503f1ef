// Filtering with A(z) and 1 / A(z).
#pragma once

#include "codecs/speech/g729/dimensions.h"
#include "dsp/status.h"

namespace vek::g729 {

/// A(z) = 1.
constexpr LpFilter flatFilter(int32_t order) {
    return {{1}, order};
}

/// A(z / gamma), which has wider resonances.
LpFilter g729WeightLpc(const LpFilter& filter, float gamma);

/// A subframe through A(z). The `order` samples before it are read too.
Subframe residualOf(const LpFilter& filter, SubframeView signal);

/// `input` through 1 / A(z) into `output`, which may be the same. The last `order` values of `memory` are the outputs
/// before; the caller updates it. DSP_STATUS_BAD_SIZE for an order outside 1..30 or a length outside 1..640.
DspStatus g729SynthesisFilter(const LpFilter& filter, Signal input, float* output, Signal memory);

/// The memory of a filter at rest.
inline constexpr FilterMemory kAtRest{};

/// A subframe through 1 / A(z), leaving `memory` as it is.
inline Subframe responseOf(const LpFilter& filter, SubframeView input, Signal memory = kAtRest) {
    Subframe output;
    g729SynthesisFilter(filter, input, output.data(), memory);
    return output;
}

/// A subframe through 1 / A(z), carrying `memory` on. The output stays finite even if the filter is unstable.
void synthesize(const LpFilter& filter, SubframeView input, SubframeSpan output, std::span<float> memory);

/// The coefficients as a signal, which is the impulse response of A(z).
Subframe impulseResponseOf(const LpFilter& filter);

} // namespace vek::g729
