// The small vector operations from which the stages are built. They become AVX2 code inside `withWidestVectors`.
#pragma once

#include "codecs/speech/g729/dimensions.h"
#include "dsp/history.h"
#include "dsp/vector_float.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vek::g729 {

/// The sum of x[n] * y[n] over the length of `x`, accumulated in double precision.
inline float dot(Signal x, const float* y) {
    return static_cast<float>(sumOfProducts(x.data(), y, static_cast<int32_t>(x.size())));
}

inline float energyOf(Signal x) {
    return dot(x, x.data());
}

inline float square(float x) {
    return x * x;
}

/// Over the length of `x`.
inline float squaredDistance(Signal x, Signal y) {
    float sum = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sum += square(x[i] - y[i]);
    return sum;
}

/// The next value of a running mean that keeps the share `keep` of itself.
inline float smoothed(float mean, float keep, float value) {
    return keep * mean + (1 - keep) * value;
}

/// 10 log10(power).
inline float decibels(double power) {
    return static_cast<float>(10 * std::log10(power));
}

/// The first of the smallest values.
template <size_t kSize>
int32_t indexOfSmallest(const std::array<float, kSize>& values) {
    float smallest = 0;
    vecMinF32(values.data(), kSize, &smallest);
    return static_cast<int32_t>(std::find(values.begin(), values.end() - 1, smallest) - values.begin());
}

/// Calls `visit(position)` for each sample of a sparse vector that is not zero, in rising order.
template <class Visit>
void forEachPulse(const Subframe& vector, const Visit& visit) {
    uint64_t positions = 0;
    for (int n = 0; n < kSubframeSamples; n += kLanes)
        positions |= uint64_t{laneMask(loadVector<F32x8>(&vector[n]) != 0)} << n;
    for (; positions != 0; positions &= positions - 1)
        visit(std::countr_zero(positions));
}

/// Subframe `index` of the frame that starts at `frame`.
template <class Sample>
std::span<Sample, kSubframeSamples> subframeOf(Sample* frame, int index) {
    return std::span<Sample, kSubframeSamples>(frame + index * kSubframeSamples, kSubframeSamples);
}

/// Drops the first `count` samples of a buffer, which makes room for as many at its end.
template <size_t kSize>
void slide(std::array<float, kSize>& buffer, size_t count) {
    std::copy(buffer.begin() + count, buffer.end(), buffer.begin());
}

/// Fills a filter's memory with the end of a signal.
inline void remember(std::span<float> memory, Signal signal) {
    std::memcpy(memory.data(), signal.last(memory.size()).data(), memory.size_bytes());
}

/// z = a x + b y, over the length of `z`, which may be `x` or `y`.
inline void g729LinearCombination(Signal x, float a, Signal y, float b, std::span<float> z) {
    const size_t whole = z.size() / kLanes * kLanes;
    for (size_t i = 0; i < whole; i += kLanes)
        storeVector(&z[i], a * loadVector<F32x8>(&x[i]) + b * loadVector<F32x8>(&y[i]));
    for (size_t i = whole; i < z.size(); ++i)
        z[i] = a * x[i] + b * y[i];
}

/// What is left of `target` when `gain` times `contribution` is taken away.
inline Subframe g729UpdateTarget(float gain, SubframeView contribution, SubframeView target) {
    Subframe rest;
    g729LinearCombination(target, 1, contribution, -gain, rest);
    return rest;
}

/// Repeats a signal at a lag shorter than the subframe: the filter 1 / (1 - gain z^-lag).
inline void g729PitchSharpen(float gain, int lag, Subframe& signal) {
    for (int n = lag; n < kSubframeSamples; ++n)
        signal[n] += gain * signal[n - lag];
}

/// Scales each sample by `gain`, which moves by gain = decay * gain + step before each.
inline void g729ApplySmoothedGain(float step, float decay, SubframeSpan signal, float& gain) {
    float smoothed = gain;
    for (float& sample : signal) {
        smoothed = decay * smoothed + step;
        sample *= smoothed;
    }
    gain = smoothed;
}

/// The filter 1 - tilt z^-1, in place. `memory` is the input sample before the subframe.
inline void g729TiltFilter(float tilt, SubframeSpan signal, float& memory) {
    Subframe delayed;
    delayed[0] = std::exchange(memory, signal.back());
    std::memcpy(&delayed[1], signal.data(), sizeof delayed - sizeof(float));
    g729LinearCombination(signal, 1, delayed, -tilt, signal);
}

/// Keeps a signal that is fed back finite whatever frames arrive, so that good frames can restore it. The bound lies
/// 54 dB above full scale, where no real stream goes.
inline void limitLevel(SubframeSpan signal) {
    constexpr float kBound = 0x1p24F;
    for (float& sample : signal) {
        const float floored = sample > -kBound ? sample : -kBound; // A NaN, too, ends here.
        sample = floored < kBound ? floored : kBound;
    }
}

} // namespace vek::g729
