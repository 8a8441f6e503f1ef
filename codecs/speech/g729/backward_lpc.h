// The order-30 filter that both ends of an 11.8 kbit/s stream derive from their past synthesis: G.729 Annex E.
#pragma once

#include "codecs/speech/g729/dimensions.h"
#include "dsp/status.h"

namespace vek::g729 {

using BackwardAutocorrelation = std::array<float, kBackwardOrder + 1>;

/// What the analysis carries from frame to frame.
struct BackwardAnalysisState {
    BackwardAutocorrelation backwardLpcMemory; ///< The decaying share of the samples that have left the history.
    LpFilter previousBackwardLpc;              ///< The last stable solution.
    std::array<float, 2> previousBackwardReflection;
    LpFilter stableBackwardFilter; ///< The last one whose coefficients were in range.
};

/// The weight of the previous filter after a frame without backward LPC. The first step brings it to 1.
inline constexpr float kInitialInterpolationGain = 1.1F;

/// A quieter frame says nothing about which kind of LPC suits the signal.
inline constexpr float kLeastCountedEnergyDb = 40;

/// How often each kind of LPC has been used lately.
struct LpcModeCounters {
    int32_t backwardFrameCount;
    int32_t forwardFrameCount;

    /// Counts a frame, and tells whether backward frames now outnumber the others by more than four to one.
    bool countFrame(LpcMode mode);
};

DspStatus g729BackwardLpcMemorySize(uint32_t* size);
void g729BackwardLpcMemoryInit(BackwardAutocorrelation& memory);

/// The autocorrelation under the hybrid window. The history must have moved by one frame since the last call.
BackwardAutocorrelation g729BackwardLpcAnalysis(const SynthesisHistory& synthesis, BackwardAutocorrelation& memory);

/// The whole analysis, up to the bandwidth-expanded filter.
LpFilter deriveBackwardFilter(const SynthesisHistory& synthesis, BackwardAnalysisState& state);

/// weight * from + (1 - weight) * to, of order 30.
LpFilter mixFilters(const LpFilter& from, float weight, const LpFilter& to);

/// The filters of the two subframes on the way from `previous` to `filter`. `previousWeight` falls by 0.1 a frame.
PerSubframe<LpFilter> g729BlendBackwardFilter(const LpFilter& filter, const LpFilter& previous, float& previousWeight);

/// The energy of a frame in dB, as coarse as the fixed-point codec's: only its five leading bits count.
float g729FrameEnergyDb(FrameView frame);

} // namespace vek::g729
