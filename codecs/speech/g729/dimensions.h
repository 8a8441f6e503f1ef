// The sizes of G.729, and the types in which its stages hand each other their results.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace vek::g729 {

inline constexpr int kFrameSamples = 80;
inline constexpr int kSubframeSamples = 40;
inline constexpr int kSubframes = kFrameSamples / kSubframeSamples;

/// The forward LP analysis sees 120 samples before the frame and 40 after it.
inline constexpr int kAnalysisSamples = 240;
inline constexpr int kAnalysisPast = 120;

inline constexpr int kOrder = 10;
inline constexpr int kBackwardOrder = 30;

inline constexpr int kMinLag = 20;
inline constexpr int kMaxLag = 143;

/// The longest lag, and the reach of its interpolator.
inline constexpr int kExcitationPast = kMaxLag + 11;

/// What the backward LP analysis sees, and how much of it is older than the last frame.
inline constexpr int kBackwardSamples = 145;
inline constexpr int kBackwardPast = kBackwardSamples - kFrameSamples;

inline constexpr float kSmallestNormal = std::numeric_limits<float>::min();
inline constexpr float kLargestFloat = std::numeric_limits<float>::max();

using Signal = std::span<const float>;
using Frame = std::array<float, kFrameSamples>;
using FrameView = std::span<const float, kFrameSamples>;
using Subframe = std::array<float, kSubframeSamples>;
using SubframeView = std::span<const float, kSubframeSamples>;
using SubframeSpan = std::span<float, kSubframeSamples>;
using SynthesisHistory = std::array<float, kBackwardSamples>;

template <class Value>
using PerSubframe = std::array<Value, kSubframes>;

/// Line spectral frequencies in radians, rising.
using Lsf = std::array<float, kOrder>;

/// Line spectral pairs: the cosines of the frequencies.
using Lsp = std::array<float, kOrder>;

/// The codebook vectors of the last four frames that carried any, newest first.
using LsfPredictorMemory = std::array<Lsf, 4>;

/// A(z) = a[0] + a[1] z^-1 + ..., where a[0] is 1. The coefficients beyond the order are 0.
struct LpFilter {
    std::array<float, kBackwardOrder + 1> a;
    int32_t order;
};

/// The last outputs of a filter, newest last.
using FilterMemory = std::array<float, kBackwardOrder>;

/// Whether a frame's filter is sent as LSFs, or derived from the past synthesis on both sides (11.8 kbit/s only).
enum class LpcMode : int32_t { Forward, Backward };

/// A delay of `whole + thirds / 3` samples, with `thirds` in -1..1.
struct PitchLag {
    int32_t whole;
    int32_t thirds;

    bool operator==(const PitchLag&) const = default;
};

/// The weights of the adaptive and the fixed codebook in a subframe's excitation.
struct Gains {
    float pitch;
    float code;
};

} // namespace vek::g729
