// The low-pass filter between the LFE's 12 samples a frame and the full rate.
#pragma once

#include "codecs/mpa/common/dimensions.h"
#include "dsp/constant_math.h"

namespace vek::mpa {

inline constexpr int kLfeSamples = 12;
inline constexpr int kLfeDecimation = kMaxFrameSamples / kLfeSamples;
inline constexpr int kLfeTapsPerPhase = 5;
inline constexpr int kLfeFilterTaps = kLfeTapsPerPhase * kLfeDecimation;

/// A sinc under a Kaiser window: 3.4 dB down at half the LFE's rate and 52 dB at that rate. The taps sum to about the
/// root of 96, so decimation and interpolation together have a gain of 1.
inline constexpr auto kLfeFilter = [] {
    constexpr double kBandwidth = 0.011635, kBeta = 3.95, kSum = 9.8027, kCentre = (kLfeFilterTaps - 1) / 2.0;
    const auto besselOfRoot = [](double square) {
        double sum = 0, term = 1;
        for (int k = 1; sum + term != sum; ++k) {
            sum += term;
            term *= square / (4 * k * k);
        }
        return sum;
    };
    const auto shape = constant::tabulate<double, kLfeFilterTaps>([=](int tap) {
        const double time = tap - kCentre;
        return constant::sinPi(kBandwidth * time) / time *
               besselOfRoot(kBeta * kBeta * (1 - time * time / (kCentre * kCentre)));
    });
    double sum = 0;
    for (const double tap : shape)
        sum += tap;
    return constant::tabulate<float, kLfeFilterTaps>([&](int tap) { return shape[tap] * kSum / sum; });
}();

} // namespace vek::mpa
