// Discontinuous transmission: a frame without speech is sent only when the noise has changed. G.729 Annex B clause B.4.
#pragma once

#include "codecs/speech/g729/frame_format.h"
#include "codecs/speech/g729/lp_analysis.h"

namespace vek {
struct G729EncoderState;
}

namespace vek::g729 {

using NoiseAutocorrelation = std::array<float, kOrder + 1>;

/// Its histories are newest first.
struct G729DtxState {
    std::array<NoiseAutocorrelation, 2> frameAutocorrelation;
    std::array<NoiseAutocorrelation, 3> sumAutocorrelation; ///< Of pairs of frames.
    std::array<float, 2> residualEnergy;
    int32_t frameParity;
    float cngGain;
    bool filterChanged; ///< Or the energy, since the last SID frame.
    Lsp sidLsp;
    NoiseAutocorrelation referenceCorrelation; ///< Of the filter that the last SID frame stood for; lag 0 is halved.
    int32_t energyCount;                       ///< How many of `residualEnergy` are of this silence.
    float sidGain;
    float previousEnergy; ///< Of the last SID frame, in dB.
    int32_t framesSinceSid;
};

/// For every frame, with its autocorrelation before the lag window.
void g729UpdateCngAutocorrelation(G729DtxState& dtx, const Autocorrelation& autocorrelation, bool speech);

/// Codes a frame without speech into `params`, as a SID frame or as nothing, and builds the comfort-noise excitation
/// that the decoder will build. Returns the decoder's filters. `fast` chooses the root search of Annex A.
PerSubframe<LpFilter> g729EncodeSid(G729EncoderState& state, bool fast, G729FrameParams& params);

} // namespace vek::g729
