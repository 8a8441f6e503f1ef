// Whether an 11.8 kbit/s frame sends its filter, or takes the backward one and has more pulses: G.729 Annex E.
#pragma once

#include "codecs/speech/g729/backward_lpc.h"

namespace vek::g729 {

struct LpcModeStatistics {
    int16_t globalStationarity; ///< The long-term evidence for backward LPC, 0..32000.
    int16_t backwardRunLength;  ///< Backward frames in a row, at most 21.
    LpcModeCounters lpcModeCounters;
    bool backwardDominant;
};

inline constexpr int16_t kNeutralStationarity = 10000;

/// The filters between which a frame chooses.
struct LpcCandidates {
    const LpFilter& backward;
    const PerSubframe<LpFilter>& blendedBackward;
    const PerSubframe<LpFilter>& forward;
};

/// Compares how well the filters predict `speech`, whose 30 samples before are read too. `lspChange` is the squared
/// distance of the frame's LSPs from the last frame's.
LpcMode g729SelectLpcMode(FrameView speech, const LpcCandidates& filters, float lspChange, LpcMode previousMode,
                          LpcModeStatistics& statistics);

/// Moves the evidence by a frame's decision and by how many dB the backward filter predicted better than the forward.
void g729UpdateLpcModeStatistics(LpcMode mode, LpcMode previousMode, float backwardAdvantage,
                                 LpcModeStatistics& statistics);

/// For a frame that has no choice: the evidence fades.
void relaxLpcModeStatistics(LpcModeStatistics& statistics);

} // namespace vek::g729
