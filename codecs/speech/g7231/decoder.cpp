// The decoder's frame (G.723.1, 3): an excitation from speech, concealment or comfort noise, then synthesis.
#include "codecs/speech/g7231/adaptive_codebook.h"
#include "codecs/speech/g7231/comfort_noise.h"
#include "codecs/speech/g7231/concealment.h"
#include "codecs/speech/g7231/filters.h"
#include "codecs/speech/g7231/fixed_codebook.h"
#include "codecs/speech/g7231/formant_postfilter.h"
#include "codecs/speech/g7231/g7231.h"
#include "codecs/speech/g7231/lsp_decoder.h"
#include "codecs/speech/g7231/lsp_tables.h"
#include "codecs/speech/g7231/pitch_postfilter.h"
#include "dsp/vector_integer.h"

namespace vek::g7231 {
namespace {

/// From this many erased frames in a row on, the excitation is silent.
constexpr int16_t kMutingErasures = 3;

struct DecoderWork {
    PitchBuffer excitation;
    // A separate copy, because g7231ConcealmentInfo rescales its buffer while the history needs
    // the excitation at its own level.
    PitchBuffer normalized;
    PerSubframe<SynthesisFilter> filters;
    Subframe fixed;
    Subframe adaptive;
};
// The struct lives in the state's scratch block, so growing it past that size has to fail at
// compile time.
static_assert(Borrowed<DecoderWork>::kBytes <= kG7231WorkBlockBytes);

/// A frame that is lost or invalid continues what came before it: speech, or a pause.
G7231FrameParams readFrame(G7231DecoderState& state, bool erased, const uint8_t* frame) {
    // The rate starts from the remembered flag, so an erased frame keeps the rate of the one
    // before.
    G7231FrameParams params{.erased = erased, .rate = state.flags & kG7231LowRate ? Rate::Kbit5k3 : Rate::Kbit6k3};
    if (!erased)
        g7231UnpackFrame(frame, params);
    state.flags = params.rate == Rate::Kbit5k3 ? state.flags | kG7231LowRate : state.flags & ~kG7231LowRate;
    // Tests `params.erased` and not the argument, since unpacking may reject a frame that did
    // arrive. After a SID frame the kind becomes Untransmitted, so that the noise goes on from the
    // stored level and no parameters are read as a new SID frame.
    if (params.erased)
        params.frameKind = state.prevFrameKind == FrameKind::Speech ? FrameKind::Speech : FrameKind::Untransmitted;
    return params;
}

void decodeExcitation(G7231DecoderState& state, const G7231FrameParams& params, DecoderWork& work, int16_t* output) {
    // The subframes must be built in order: each adaptive vector is taken from the 145 samples
    // before it, which include the subframes just mixed.
    for (int sub = 0; sub < kSubframes; ++sub) {
        int16_t* excitation = work.excitation.subframe(sub);
        decodeFixedVector(params, sub, work.fixed);
        decodeAdaptiveVector(params, sub, excitation - kHistorySamples, work.adaptive.data());
        mixExcitation(work.fixed, work.adaptive, excitation);
    }

    // What a following erasure or pause will start from.
    state.erasureCount = 0;
    // The gain at the mean index of the last two subframes, rounded down: 10 and 13 give entry 11.
    state.concealmentGain = kFixedGains[(params.fixedGainIndex[2] + params.fixedGainIndex[3]) / 2];
    // decodeSpeech has already stored this frame's LSPs in `prevLsp`, so a pause whose SID frame
    // is lost keeps the spectrum of the last speech.
    state.sidLsp = state.prevLsp;
    work.normalized = work.excitation;
    // `sidGain` and `cngGain` serve as storage for the energy and the shift until a pause begins;
    // g7231DecodeComfortNoise relies on finding them there.
    g7231ConcealmentInfo(work.normalized, params.openLoopLag[1], state.sidGain, state.cngGain, state.concealmentLag);

    if (state.options & kG7231Postfilters)
        applyPitchPostfilter(params, work.normalized, work.excitation, output);
    else
        vecCopyI16(work.excitation.frame(), output, kFrameSamples);
}

void concealExcitation(G7231DecoderState& state, PitchBuffer& excitation, int16_t* output) {
    // Stops at the muting limit, so a long loss cannot overflow the counter.
    state.erasureCount = std::min<int16_t>(state.erasureCount + 1, kMutingErasures);
    // Three quarters, rounded: 100 gives 75, then 56. The first two erased frames are regenerated
    // and the third is silent.
    state.concealmentGain = (3 * state.concealmentGain + 2) >> 2;
    if (state.erasureCount < kMutingErasures) {
        g7231RegenerateExcitation(state.concealmentLag, state.concealmentSeed, excitation, output,
                                  state.concealmentGain);
    } else {
        // The past is cleared as well, so the next good frame predicts from silence.
        excitation = {};
        vecZeroI16(output, kFrameSamples);
    }
}

void decodeSpeech(G7231DecoderState& state, const G7231FrameParams& params, DecoderWork& work, int16_t* output) {
    const Lsp lsp = decodeLspIndex(params.lspIndex, state.prevLsp, params.erased);
    // The filters blend from the previous LSPs to the new ones, so `prevLsp` is replaced only
    // after this call.
    g7231InterpolateLsp(lsp, state.prevLsp, work.filters);
    state.prevLsp = lsp;

    work.excitation.loadHistory(state.excitationHistory);
    if (params.erased)
        concealExcitation(state, work.excitation, output);
    else
        decodeExcitation(state, params, work, output);
    // Saved after either branch, so concealed frames also become the past of the next frame.
    work.excitation.saveHistory(state.excitationHistory);
    state.cngSeed = kComfortNoiseSeed;
    state.cngPulseMode = 0;
}

/// Turns a subframe of excitation into speech, in place.
void synthesize(G7231DecoderState& state, const SynthesisFilter& filter, int16_t* samples) {
    // The filter is run with the predictor's signs reversed. The copy leaves `filter` as it was,
    // because the formant postfilter takes the original signs.
    SynthesisFilter denominator = filter;
    for (int k = 1; k <= kLpcOrder; ++k)
        denominator[k] = -filter[k];
    g7231SynthesisFilter(denominator.data(), samples, kSubframeSamples, kLpcScale, state.synthesisMemory.data());
    // Taken before the postfilter or the doubling changes the samples, since the recursion has to
    // continue from its own output.
    vecCopyI16(samples + kSubframeSamples - kLpcOrder, state.synthesisMemory.data(), kLpcOrder);

    // The synthesis filter works at half level; without the postfilter, the doubling makes up for
    // it.
    if (state.options & kG7231Postfilters)
        g7231FormantPostfilter(state, samples, &filter[1]);
    else
        vecMulConstInPlaceI16(2, samples, kSubframeSamples);
}

void decodeFrame(G7231DecoderState& state, bool erased, const uint8_t* frame, int16_t* pcm) {
    const Borrowed<DecoderWork> work(state.scratch);
    G7231FrameParams params = readFrame(state, erased, frame);
    if (params.frameKind == FrameKind::Speech)
        decodeSpeech(state, params, *work, pcm);
    else
        g7231DecodeComfortNoise(state, params, pcm, work->filters);
    // Updated only now, because both reading the frame and the comfort noise depend on the kind of
    // the frame before.
    state.prevFrameKind = params.frameKind;
    // `pcm` holds the excitation up to here and becomes speech in place, in order, as each
    // subframe needs the memory left by the last.
    for (int sub = 0; sub < kSubframes; ++sub)
        synthesize(state, work->filters[sub], pcm + sub * kSubframeSamples);
}

} // namespace
} // namespace vek::g7231

namespace vek {

CodecStatus g7231DecoderInit(G7231DecoderState* state) {
    if (!state)
        return CODEC_STATUS_NULL_POINTER;
    clearState(*state, {kG7231DecoderStateBytes, CodecStateTag::G7231Decoder}, kG7231WorkBlockBytes);
    state->options = kG7231Postfilters;
    state->prevLsp = g7231::kLspDc;
    state->sidLsp = g7231::kLspDc;
    state->postfilterGain = g7231::kUnityPostfilterGain;
    // An erasure in the very first frame is thereby treated as lost speech and not as a pause.
    state->prevFrameKind = g7231::FrameKind::Speech;
    state->cngSeed = g7231::kComfortNoiseSeed;
    return CODEC_STATUS_OK;
}

CodecStatus g7231DecodeFrame(int16_t* pcm, int16_t erased, G7231DecoderState* state, const uint8_t* frame) {
    // `frame` must not be null even when `erased` is set, although its contents are then not
    // unpacked.
    if (anyNull(state, frame, pcm))
        return CODEC_STATUS_NULL_POINTER;
    if (const CodecStatus status = checkState(state->header, CodecStateTag::G7231Decoder, state->scratch))
        return status;
    g7231::decodeFrame(*state, erased != 0, frame, pcm);
    return CODEC_STATUS_OK;
}

} // namespace vek
