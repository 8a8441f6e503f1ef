// The pulses of a subframe: six or five anywhere on a grid at 6.3 kbit/s, four on tracks of their own at 5.3 kbit/s
// (G.723.1, 2.15 to 2.17).
#pragma once

#include "codecs/speech/g7231/adaptive_gain_tables.h"
#include "codecs/speech/g7231/frame_format.h"
#include "dsp/status.h"

namespace vek::g7231 {

inline constexpr int kFixedGainCount = 24;
inline constexpr std::array<int16_t, kFixedGainCount> kFixedGains = {
    1, 2, 3, 4, 6, 9, 13, 18, 26, 38, 55, 80, 115, 166, 240, 348, 502, 726, 1050, 1517, 2193, 3170, 4582, 6623};

/// A grid is the even samples of a subframe, or the odd ones.
inline constexpr int kGridSteps = kSubframeSamples / 2;

inline constexpr int kMaxPulses = 6;
inline constexpr PerSubframe<int> kPulseCounts = {6, 5, 6, 5};

inline constexpr int kAcelpPulses = 4;
inline constexpr int kAcelpSlotBits = 3;
inline constexpr int kAcelpSlots = 1 << kAcelpSlotBits;

/// The sample of a 5.3 kbit/s pulse; the last slot of the last two tracks lies beyond the subframe.
constexpr int acelpPosition(int track, int slot, int grid) {
    return 2 * (track + kAcelpPulses * slot) + grid;
}

/// The 6.3 kbit/s position code and sign bits of the `count` pulses that `pulses` holds on `grid`.
void packMultipulses(const Subframe& pulses, int count, int grid, uint32_t& positions, int16_t& signs);

/// The pulses that the fields stand for, and how they repeat at 5.3 kbit/s. A position code that no encoder sends
/// gives none.
void g7231UnpackFixedCodebook(int subframe, uint32_t positions, int grid, int signs, int fixedGainIndex,
                              int adaptiveGainIndex, Rate rate, Subframe& vector, PitchRepetition& repetition);

/// v[n] += v[n - lag] * gain for `count` samples from `vectorAtLag` on, so that repeated pulses repeat again.
DspStatus g7231PitchRepetition(int16_t gain, int lag, int16_t* vectorAtLag, int count);

/// Applies the 5.3 kbit/s repetition of a subframe whose pitch lag is `lag`.
void repeatPulses(const PitchRepetition& repetition, int lag, Subframe& vector);

/// Adds copies of the vector, delayed by each multiple of `lag`.
void addPulseTrain(int lag, Subframe& vector);

/// The fixed codebook's contribution to a subframe, with its repetitions.
void decodeFixedVector(const G7231FrameParams& params, int subframe, Subframe& vector);

} // namespace vek::g7231
