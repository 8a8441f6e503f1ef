#include "codecs/speech/g729/codebook_search.h"
#include "codecs/speech/g729/comfort_noise.h"
#include "codecs/speech/g729/encoder.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/lsp_conversion.h"

namespace vek {
namespace {

using namespace g729;

constexpr uint32_t kStateBytes = 7380;
static_assert(sizeof(G729EncoderState) <= kStateBytes);

/// G.729 clause 3.1, without its halving: a cut-off of 140 Hz.
constexpr HighPassFilter::Taps kPreProcessingTaps{0.927274346F, -1.85449409F, 0.927274346F, 1,
                                                  -1.90594649F, 0.911402404F};

/// What the mode of Annex A does without. The reduced codec type leaves it cleared.
void initFullEncoder(G729EncoderState& state) {
    const LpFilter flat = flatFilter(kBackwardOrder);
    state.backwardAnalysis.previousBackwardLpc = flat;
    state.backwardAnalysis.stableBackwardFilter = flat;
    state.previousFilter = flat;
    state.interpolationGain = kInitialInterpolationGain;
    state.lpcModeStatistics.globalStationarity = kNeutralStationarity;
    state.weighting.weightingSmooth = true;
    state.acelpExtra = kAcelpExtraPerFrame;
    state.pitchHistory.openLoopLagHistory.fill(kMinLag);
    state.pitchHistory.pitchGainHistory.fill(0.7F);
}

} // namespace

CodecStatus g729EncoderStateSize(int32_t type, uint32_t* size) {
    const CodecStatus status = checkCodecType(size, type);
    if (status == CODEC_STATUS_OK)
        *size = kStateBytes;
    return status;
}

CodecStatus g729EncoderInit(G729EncoderState* state, int32_t type) {
    if (const CodecStatus status = checkCodecType(state, type))
        return status;
    clearState(*state, {kStateBytes, CodecStateTag::G729Encoder}, kG729WorkBlockBytes);

    state->type = type;
    state->highPass.init(kPreProcessingTaps);
    state->previousForwardLpc = flatFilter(kOrder);
    state->previousLsp = kStartLsp;
    state->previousQuantizedLsp = kStartLsp;
    state->lsfPredictorMemory.fill(kStartLsf);
    g729BackwardLpcMemoryInit(state->backwardAnalysis.backwardLpcMemory);
    state->sharpGain = kLeastSharpGain;
    state->pastQuantizedEnergies.fill(kQuietGainErrorDb);
    state->cngSeed = kComfortNoiseSeed;
    state->tamingErrors.fill(1);
    state->previousVadDecisions.fill(true);
    initVoiceActivity(state->vad);
    initMusicDetection(state->music);
    if (type != kG729ReducedCodec)
        initFullEncoder(*state);
    return CODEC_STATUS_OK;
}

} // namespace vek
