// The voice conditioner's level control: a gain that follows talk bursts and a noise floor, and limits the peaks.
#pragma once

#include "dsp/status.h"

namespace vek::dsp {

/// The level control looks at this many samples at a time, and counts time in such blocks.
inline constexpr int kLevelBlockSamples = 8;

/// Levels are magnitudes of 16-bit samples, and powers their squares.
struct KelsinLevelState {
    float targetLevel = 1623.4912F; ///< What the gain aims at.
    float peakLimit = 32767.0F;     ///< The largest output.
    float noiseMin = 4.125246F;
    float noiseMax = 65.38F;
    float gainMax = 3.8018899F;
    float rateMin = 0.02F;        ///< The least `rate` with which a new burst begins.
    float rateFloor = 0.0033333F; ///< The least `rate` of all.
    float hangBlocks = 200.0F;    ///< The quiet blocks that end a burst.
    float gainStep = 0.01F;       ///< How much of its aim the gain grows by in a block.

    int16_t hangCount = 200; ///< The quiet blocks in a row.
    int16_t burstCount = 0;
    int16_t loudCount = 0; ///< The loud blocks of this burst.
    int16_t active = 0;    ///< A talk burst is in progress.

    float blockMean = 0;
    float smoothMean = 0;
    float peakMean = 0; ///< The decaying maximum of `smoothMean`.
    float speechLevel = 0;
    float noiseFloor = 65.38F;
    float threshold = 65.38F;   ///< What is above this is loud.
    float slowLevel = 32767.0F; ///< Rises slowly and falls fast.

    float blockPower = 0;
    float longPower = 0; ///< The long-term power of loud blocks.
    float rate = 0.1F;   ///< How fast `longPower` adapts.
    float powerLevel = 0;
    float weight = 0.7F; ///< The factor between the root of `longPower` and `powerLevel`.

    float gain = 0.03125F; ///< What `appliedGain` moves towards.
    float step = 0;
    float appliedGain = 0;
    float attack = 1.0F; ///< How much of that gap closes in a block.
    float blockPeak = 0;

    // As they were when this burst began.
    float savedPower = 0;
    float savedGain = 0.03125F;
    float savedRate = 0.1F;
};

DspStatus kelsinLevelStateSize(unsigned* size);
DspStatus kelsinLevelInit(KelsinLevelState* state);

/// Sets the target level and the peak limit, in dB below full scale. Neither may be negative.
DspStatus kelsinLevelSetDb(float targetDb, float peakDb, KelsinLevelState* state);

/// `count` is a positive number of whole blocks. `dst` may be `src`.
DspStatus kelsinLevelProcessI16(const int16_t* src, int16_t* dst, int count, KelsinLevelState* state);

} // namespace vek::dsp
