// Tells speech from background noise, by comparing four features with their running means in noise: G.729 Annex B.
#pragma once

#include "codecs/speech/g729/lp_analysis.h"

namespace vek::g729 {

/// Energies are in dB.
struct G729VadState {
    Lsf meanLsf;                         ///< Of noise, in cycles a sample.
    std::array<float, 16> minimumBuffer; ///< The least energy in each of the last blocks of 8 frames, newest last.
    float initialMeanEnergy;             ///< Of the frames among the first 32 that were not silent.
    float noiseEnergy;
    float noiseLowBandEnergy;
    float noiseZeroCrossing;
    float previousMinimum; ///< Of `minimumBuffer`.
    float nextMinimum;     ///< Of the current block.
    float runningMinimum;  ///< Of both.
    float previousEnergy;
    bool forcedSpeech;    ///< Only the smoothing made this frame speech.
    int32_t silenceCount; ///< Frames of noise in a row.
    int32_t updateCount;  ///< Of the means, since they were last reset.
    int32_t extensionCount;
    bool extensionEnabled;
    int32_t lowEnergyCount; ///< Silent frames among the first 32.
};

void initVoiceActivity(G729VadState& state);

/// What the detector looks at.
struct VadInput {
    const SpeechBuffer& speech;
    const Autocorrelation& autocorrelation; ///< After the lag window.
    const Lsf& lsf;
    float secondReflection;
    int32_t frameCounter;                  ///< 1 in a stream's first frame.
    std::array<bool, 2> previousDecisions; ///< Newest first; true is speech.
};

struct VoiceActivity {
    bool speech;
    float energy;
};

VoiceActivity g729DetectVoiceActivity(G729VadState& state, const VadInput& input);

/// How a frame differs from the noise. The first three are the noise's value less the frame's.
struct NoiseDistance {
    float lowBandEnergy;
    float energy;
    float zeroCrossing;
    float spectrum;
};

/// The decision before smoothing: speech, unless the distance lies within fourteen boundaries or on them.
bool g729VadDecision(const NoiseDistance& distance);

} // namespace vek::g729
