/*
 * Sizes a decoder's memory and puts a stream into its starting state. The size query and the
 * initialisation both take their byte count from `stateBytes`, so the header written into the
 * block agrees with what the caller was told to allocate. Initialisation checks its arguments,
 * clears the state, writes the starting values and finally builds the codec type's post-filter
 * behind the state.
 */
#include "codecs/speech/g729/comfort_noise.h"
#include "codecs/speech/g729/decoder.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/lsp_conversion.h"

namespace vek {
namespace {

using namespace g729;

constexpr uint32_t kFullStateBytes = 4880;
constexpr uint32_t kReducedStateBytes = 3740;
// The post-filter shares the state's block, so both together must fit the advertised size. If
// either struct outgrows it, the build stops here, and the constant has to be raised.
static_assert(sizeof(G729DecoderState) + sizeof(G729PostfilterState) <= kFullStateBytes);
static_assert(sizeof(G729DecoderState) + sizeof(FastPostfilterState) <= kReducedStateBytes);

/// G.729 clause 4.2.5: a cut-off of 100 Hz.
constexpr HighPassFilter::Taps kPostProcessingTaps{0.939805806F, -1.87958336F, 0.939805806F, 1,
                                                   -1.93307352F, 0.935891986F};

constexpr uint16_t kErasureSeed = 21845;
constexpr int32_t kStartLag = 60;

constexpr uint32_t stateBytes(int32_t type) {
    return type == kG729ReducedCodec ? kReducedStateBytes : kFullStateBytes;
}

/// What only the full decoder has.
void initFullDecoder(G729DecoderState& state) {
    const LpFilter flat = flatFilter(kBackwardOrder);
    state.backwardAnalysis.previousBackwardLpc = flat;
    state.backwardAnalysis.stableBackwardFilter = flat;
    state.previousFilter = flat;
    state.erasureBackwardFilter = flat;
    state.interpolationGain = kInitialInterpolationGain;
    state.lagTracker.trackedLag = 30;
    state.gainConcealment.erasureAttenuation = 1;
    state.voicing = kStartLag;
    // This points into the caller's own block, directly behind the state. A bytewise copy of the
    // block would still point at the old one.
    state.postfilter = new (&state + 1) G729PostfilterState;
}

} // namespace

CodecStatus g729DecoderStateSize(int32_t type, uint32_t* size) {
    const CodecStatus status = checkCodecType(size, type);
    if (status == CODEC_STATUS_OK)
        *size = stateBytes(type);
    return status;
}

CodecStatus g729DecoderInit(G729DecoderState* state, int32_t type) {
    if (const CodecStatus status = checkCodecType(state, type))
        return status;
    // Must precede the assignments below, which it would wipe. The pointer to the other codec
    // type's post-filter is not assigned later and relies on this for its null.
    clearState(*state, {stateBytes(type), CodecStateTag::G729Decoder}, kG729WorkBlockBytes);

    state->type = type;
    state->previousFrameType = G729_FRAME_8K;
    state->lsfPredictorMemory.fill(kStartLsf);
    state->previousLsp = kStartLsp;
    state->previousLsf = kStartLsf;
    g729BackwardLpcMemoryInit(state->backwardAnalysis.backwardLpcMemory);
    state->sharpGain = kLeastSharpGain;
    state->pastQuantizedEnergies.fill(kQuietGainErrorDb);
    state->previousLag = {kStartLag, 0};
    state->erasureSeed = kErasureSeed;
    state->cngSeed = kComfortNoiseSeed;
    state->sidGain = kSidGains.front();
    state->sidLsp = g729LsfToLsp(kStartLsf);
    state->highPass.init(kPostProcessingTaps);
    if (type == kG729ReducedCodec)
        state->fastPostfilter = new (state + 1) FastPostfilterState;
    else
        initFullDecoder(*state);
    return CODEC_STATUS_OK;
}

} // namespace vek
