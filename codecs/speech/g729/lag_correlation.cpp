/*
 * Correlates the target with the signal at each lag of the range in one call, then looks up the
 * shortest lag that reaches the maximum.
 */
#include "codecs/speech/g729/lag_correlation.h"

#include "dsp/fft/correlation.h"
#include "dsp/vector_float.h"

namespace vek::g729 {

LagCorrelation g729MaxCorrelation(Signal target, const float* signal, LagRange lags) {
    const auto length = static_cast<int32_t>(target.size());
    const int32_t count = lags.last - lags.first + 1;
    std::array<float, kExcitationPast> longestFirst;
    return withWidestVectors([&] {
        fltCrossCorrelateF32(target.data(), length, signal - lags.last, length + count - 1, longestFirst.data(), count,
                             0);
        LagCorrelation best{lags.first, 0};
        vecMaxF32(longestFirst.data(), count, &best.correlation);
        // Index k holds lag `lags.last - k`. The walk ends because the maximum comes from this
        // same array.
        while (longestFirst[lags.last - best.lag] < best.correlation)
            ++best.lag;
        return best;
    });
}

} // namespace vek::g729
