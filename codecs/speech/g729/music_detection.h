// Keeps music from being taken for background noise at 11.8 kbit/s: G.729 Annex E.
#pragma once

#include "codecs/speech/g729/voice_activity.h"

namespace vek::g729 {

/// The pitch of the last frames, newest first.
struct PitchHistory {
    std::array<int32_t, 5> openLoopLagHistory;
    std::array<float, 5> pitchGainHistory;

    /// A lag that is twice or three times the recent ones enters as its half or third.
    void noteLag(int32_t lag);
    void noteGain(float gain);
};

/// How many frames in a block of 64 show some trait.
struct BlockRate {
    int32_t count; ///< In the current block.
    float rate;    ///< Smoothed over the blocks.
    int32_t framesWithout;
};

struct G729MusicState {
    BlockRate backwardSpeech;
    BlockRate periodic;
    float meanPitchGain;
    int32_t flatSpectrumCount;                ///< Frames in a row that look like neither voiced speech nor music.
    std::array<float, kOrder> meanReflection; ///< Of noise.
    float meanNoiseEnergy;                    ///< Of its LP residual, in dB.
};

void initMusicDetection(G729MusicState& state);

/// What the detector looks at.
struct MusicInput {
    const VadInput& frame;
    VoiceActivity activity;
    std::span<const float, kOrder> reflection;
    const PitchHistory& pitch;
    LpcMode previousLpcMode;
    bool lowRate; ///< At 6.4 kbit/s it takes a higher pitch gain to count as periodic.
};

/// Updates the statistics, and tells whether the frame should be coded in full whatever the voice detector said.
bool g729DetectMusic(G729MusicState& state, const MusicInput& input);

} // namespace vek::g729
