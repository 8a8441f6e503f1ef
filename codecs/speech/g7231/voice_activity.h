// The voice activity detector: is the frame louder than the background noise, once that is filtered out (G.723.1, A.2)?
#pragma once

#include "codecs/speech/g7231/g7231.h"
#include "codecs/speech/g7231/lpc_analysis.h"

namespace vek::g7231 {

inline constexpr G7231VadState kInitialVadState = {
    .prevEnergy = 1024, .noiseLevel = 1024, .hangoverCount = 3, .voiceCount = 0, .adaptCount = 0, .lags = {1, 1}};

/// `FrameKind::Speech` or `FrameKind::Untransmitted`. `noiseFilter` is the 11 taps that whiten the background noise.
FrameKind g7231DetectVoiceActivity(const std::array<int16_t, 2>& prevLags, G7231VadState& vad, const int16_t* speech,
                                   const int16_t* noiseFilter, SineFlag sineFlag, uint32_t& adaptCount);

} // namespace vek::g7231
