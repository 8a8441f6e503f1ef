// Sums of products. Those that wrap around at 32 bits can be added in any order, so vectors change none of their bits.
#pragma once

#include "codecs/speech/g7231/arithmetic.h"
#include "codecs/speech/g7231/dimensions.h"
#include "dsp/vector_integer.h"

namespace vek::g7231 {

inline int32_t g7231DotProduct32(const int16_t* a, const int16_t* b, int count) {
    int32_t sum = 0;
    for (int n = 0; n < count; ++n)
        sum = addWrap32(sum, a[n] * b[n]);
    return sum;
}

/// The sum of squares, saturated.
inline int32_t g7231Energy(const int16_t* samples, int count) {
    return saturate32(sumOfProducts(samples, samples, count));
}

struct Peak {
    int index;
    int32_t value;
};

inline Peak firstLargest(const int32_t* values, int count) {
    Peak peak{};
    vecMaxWithIndexI32(values, count, &peak.value, &peak.index);
    return peak;
}

struct LagCorrelation {
    int lag = 0;
    int32_t correlation = INT32_MIN; ///< Doubled.
};

/// The first of the lags at which `samples` best match their past (`direction` -1) or their future (1).
inline LagCorrelation bestCorrelation(const int16_t* samples, int count, int lowestLag, int highestLag, int direction) {
    LagCorrelation best;
    for (int lag = lowestLag; lag <= highestLag; ++lag) {
        const int32_t correlation = g7231DotProduct32(samples, samples + direction * lag, count);
        if (correlation > best.correlation)
            best = {lag, correlation};
    }
    return {best.lag, doubleSat32(best.correlation)};
}

/// The first lag at which `samples` best match their past, and that correlation doubled. An empty range gives lag 0
/// and the lowest 32-bit value.
inline DspStatus g7231MaxCorrelationLag(const int16_t* samples, int count, int lowestLag, int highestLag,
                                        int32_t* maximum, int* lag) {
    if (const DspStatus status = checkVectors(count, samples, maximum, lag))
        return status;
    const LagCorrelation best = bestCorrelation(samples, count, lowestLag, highestLag, -1);
    *maximum = best.correlation;
    *lag = best.lag;
    return DSP_STATUS_OK;
}

inline LagCorrelation g7231MaxForwardCorrelationLag(const int16_t* samples, int count, int lowestLag, int highestLag) {
    return bestCorrelation(samples, count, lowestLag, highestLag, 1);
}

/// sums[n] = the sum of weights[k] * signal[n + k] over k below `taps`, which is even. No other sample is read.
void slideProducts(const int16_t* weights, int taps, const int16_t* signal, int32_t* sums, int count);

/// output[n] = the sum of x[k] * h[n - k] over k up to n, for a subframe at most.
DspStatus g7231Convolve(const int16_t* x, const int16_t* h, int32_t* output, int count);

/// output[k] = the sum of target[n] * h[n - k] over a subframe: how well a pulse at k would match the target.
void correlateWithImpulse(const int16_t* target, const int16_t* h, WideSubframe& output);

} // namespace vek::g7231
