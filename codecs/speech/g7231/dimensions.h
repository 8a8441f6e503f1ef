// The sizes of G.723.1, and the arrays and modes that pass between its stages.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace vek::g7231 {

inline constexpr int kFrameSamples = 240;
inline constexpr int kSubframes = 4;
inline constexpr int kSubframeSamples = kFrameSamples / kSubframes;

/// Two subframes, which share an open-loop lag.
inline constexpr int kHalfFrameSamples = kFrameSamples / 2;

inline constexpr int kLpcOrder = 10;

/// Filter coefficients are Q13.
inline constexpr int kLpcScale = 13;
inline constexpr int16_t kLpcOne = 1 << kLpcScale;

inline constexpr int kMinLag = 18;
inline constexpr int kHistorySamples = 145;

/// Lags are refined within this distance of the open-loop lag, which must leave room for that in the history.
inline constexpr int kLagRefinement = 3;
inline constexpr int kMaxOpenLoopLag = kHistorySamples - kLagRefinement;

/// Below this lag a second pitch pulse falls into the subframe.
inline constexpr int kShortLagLimit = kSubframeSamples - 2;

using Frame = std::array<int16_t, kFrameSamples>;
using Subframe = std::array<int16_t, kSubframeSamples>;
using History = std::array<int16_t, kHistorySamples>;

/// A subframe with zeros behind it, up to a whole number of vectors.
inline constexpr int kPaddedSamples = 64;
using PaddedSubframe = std::array<int16_t, kPaddedSamples>;

inline PaddedSubframe padSubframe(const int16_t* samples) {
    PaddedSubframe padded{};
    std::copy_n(samples, kSubframeSamples, padded.begin());
    return padded;
}

/// Filter outputs before they are rounded to samples.
using WideSubframe = std::array<int32_t, kSubframeSamples>;

template <class Value>
using PerSubframe = std::array<Value, kSubframes>;

using Lsp = std::array<int16_t, kLpcOrder>;

/// The predictor a1..a10, Q13.
using Lpc = std::array<int16_t, kLpcOrder>;

/// The synthesis filter's gain of one half, Q13, then the predictor.
using SynthesisFilter = std::array<int16_t, 1 + kLpcOrder>;

/// Ten zero coefficients, then ten pole coefficients, Q13.
using PoleZeroFilter = std::array<int16_t, 2 * kLpcOrder>;

/// Past samples, oldest first.
using FilterMemory = std::array<int16_t, kLpcOrder>;

/// Ten past inputs, then ten past outputs.
using PoleZeroMemory = std::array<int16_t, 2 * kLpcOrder>;

/// Lags 0 to 10.
using Autocorrelation = std::array<int16_t, 1 + kLpcOrder>;

/// A frame of a signal behind as much of its past as a pitch lag can reach.
struct PitchBuffer {
    std::array<int16_t, kHistorySamples + kFrameSamples> samples;

    int16_t* subframe(int index) { return &samples[kHistorySamples + index * kSubframeSamples]; }
    const int16_t* subframe(int index) const { return &samples[kHistorySamples + index * kSubframeSamples]; }
    int16_t* frame() { return subframe(0); }

    void loadHistory(const History& history) { std::copy(history.begin(), history.end(), samples.begin()); }
    void loadFrame(const int16_t* from) { std::copy_n(from, kFrameSamples, frame()); }
    void saveHistory(History& history) const {
        std::copy(samples.end() - kHistorySamples, samples.end(), history.begin());
    }
};

enum class FrameKind : uint32_t { Untransmitted, Speech, Sid };

enum class Rate : uint32_t { Kbit6k3, Kbit5k3 };

/// The rate as the primitives take it.
enum RateCode : int32_t { kRateCode5k3 = 2, kRateCode6k3 = 4 };

constexpr RateCode rateCodeOf(Rate rate) {
    return rate == Rate::Kbit6k3 ? kRateCode6k3 : kRateCode5k3;
}

constexpr bool isRateCode(int32_t code) {
    return code == kRateCode5k3 || code == kRateCode6k3;
}

constexpr bool isSubframe(int index) {
    return index >= 0 && index < kSubframes;
}

} // namespace vek::g7231
