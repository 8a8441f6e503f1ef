#include "codecs/speech/g729/lag_correlation.h"

#include "dsp/fft/correlation.h"

namespace vek::g729 {

LagCorrelation g729MaxCorrelation(Signal target, const float* signal, LagRange lags) {
    const auto length = static_cast<int32_t>(target.size());
    const int32_t count = lags.last - lags.first + 1;
    std::array<float, kExcitationPast> longestFirst;
    withWidestVectors([&] {
        fltCrossCorrelateF32(target.data(), length, signal - lags.last, length + count - 1, longestFirst.data(), count,
                             0);
    });

    LagCorrelation best{lags.first, -kLargestFloat};
    for (int32_t lag = lags.first; lag <= lags.last; ++lag)
        if (const float correlation = longestFirst[lags.last - lag]; correlation > best.correlation)
            best = {lag, correlation};
    return best;
}

} // namespace vek::g729
