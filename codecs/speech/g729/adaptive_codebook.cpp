/*
 * Builds the adaptive vector by interpolating the excitation that stands before it in the same
 * buffer, then mixes it there with the fixed vector. The vector is written in blocks of eight, so
 * a lag shorter than the subframe can read samples that earlier blocks have just produced.
 */
#include "codecs/speech/g729/adaptive_codebook.h"

#include "codecs/speech/g729/filter_tables.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

constexpr int kTapsPerSide = 10;
constexpr int kTaps = 2 * kTapsPerSide;

/// The outputs computed together. At the shortest lag, none of them depends on another.
constexpr int kBlock = 8;
// The last tap of a block's last sample reads 17 samples past the block's start less the lag: at
// 18, the sample just before the block.
constexpr int32_t kShortestLag = kTapsPerSide + kBlock;
constexpr int32_t kLongestLag = 145;

using Interpolator = std::array<double, kTaps>;

constexpr std::array<Interpolator, 3> kInterpolators = interpolatorPhases<double, kTaps>(kExcitationInterpolator);

void interpolate(const Interpolator& taps, const float* source, SubframeSpan vector) {
    for (int n = 0; n < kSubframeSamples; n += kBlock) {
        F64x4 lower{};
        F64x4 upper{};
#pragma GCC unroll 20
        for (int tap = 0; tap < kTaps; ++tap) {
            lower += taps[tap] * loadAsDoubles(source + n + tap);
            upper += taps[tap] * loadAsDoubles(source + n + tap + kBlock / 2);
        }
        storeVector(&vector[n], __builtin_convertvector(lower, F32x4));
        storeVector(&vector[n + kBlock / 2], __builtin_convertvector(upper, F32x4));
    }
}

} // namespace

DspStatus g729InterpolatedPitchVector(PitchLag lag, SubframeSpan vector) {
    if (lag.whole < kShortestLag || lag.whole > kLongestLag || std::abs(lag.thirds) > 1)
        return DSP_STATUS_BAD_LAG;
    const int32_t roundedUp = lag.whole + (lag.thirds > 0 ? 1 : 0);
    // The phase counts the thirds by which the lag falls short of `roundedUp`. A lag of 40 1/3
    // rounds up to 41 and takes phase 2.
    const Interpolator& taps = kInterpolators[3 * (roundedUp - lag.whole) - lag.thirds];
    withWidestVectors([&] { interpolate(taps, vector.data() - roundedUp + 1 - kTapsPerSide, vector); });
    return DSP_STATUS_OK;
}

void mixExcitation(Gains gains, const Subframe& fixedVector, SubframeSpan excitation) {
    withWidestVectors([&] {
        g729LinearCombination(excitation, gains.pitch, fixedVector, gains.code, excitation);
        // Limiting comes after the mix, as the sum of two moderate vectors can still be too large.
        limitLevel(excitation);
    });
}

} // namespace vek::g729
