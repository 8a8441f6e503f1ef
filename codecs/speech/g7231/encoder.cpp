// The encoder's frame (G.723.1, 2): the analysis of the input, then an excitation for speech or for a pause.
#include "codecs/speech/g7231/encoder.h"

#include "codecs/speech/g7231/acelp_search.h"
#include "codecs/speech/g7231/comfort_noise.h"
#include "codecs/speech/g7231/filters.h"
#include "codecs/speech/g7231/lsp_decoder.h"
#include "codecs/speech/g7231/lsp_quantizer.h"
#include "codecs/speech/g7231/lsp_search.h"
#include "codecs/speech/g7231/lsp_tables.h"
#include "codecs/speech/g7231/pitch_estimator.h"
#include "codecs/speech/g7231/scaling.h"
#include "codecs/speech/g7231/silence_encoder.h"
#include "codecs/speech/g7231/subframe_encoder.h"
#include "codecs/speech/g7231/taming.h"
#include "codecs/speech/g7231/voice_activity.h"

namespace vek::g7231 {
namespace {

// The zeros fade slowly and the poles fast: the second predictor term keeps 0.81 of its
// coefficient in the numerator but only 0.25 in the denominator.
constexpr Damping kZeroDamping = {29491, 26542, 23888, 21499, 19349, 17414, 15673, 14106, 12695, 11425}; // 0.9
constexpr Damping kPoleDamping = {16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64, 32};                 // 0.5

struct EncoderWork {
    /// The end of the last input, then this one. The frame that is coded lies in the middle, a subframe late.
    std::array<int16_t, kHalfFrameSamples + kFrameSamples> speech;
    // The predictors before quantization. `weighting` is built from these, `synthesis` from the
    // quantized spectrum or, in a pause, by the comfort noise encoder.
    PerSubframe<Lpc> lpc;
    PerSubframe<PoleZeroFilter> weighting;
    PerSubframe<SynthesisFilter> synthesis;
    PitchBuffer weighted;
    PitchBuffer normalized; ///< `weighted` with three bits of headroom.
    Frame noise;

    int16_t* input() { return &speech[kHalfFrameSamples]; }
    const int16_t* codedFrame() const { return &speech[kSubframeSamples]; }
};
// A field added to the work block must still fit the scratch size that `g7231EncoderInit` passes
// to `clearState`.
static_assert(Borrowed<EncoderWork>::kBytes <= kG7231WorkBlockBytes);

/// The codec works at half the level of its input.
void conditionInput(G7231EncoderState& state, const int16_t* pcm, EncoderWork& work) {
    std::ranges::copy(state.prevSpeech, work.speech.begin());
    if (state.options & kG7231HighPass)
        g7231RemoveDc(pcm, work.input(), state.highPassMemory.data());
    else
        vecShiftRightI16(pcm, 1, work.input(), kFrameSamples);
    // Saved after conditioning, so that these samples are not filtered or halved a second time
    // when they lead the next frame.
    std::copy(work.speech.end() - kHalfFrameSamples, work.speech.end(), state.prevSpeech.begin());
}

// The analysis of a subframe starts one subframe before it, because the coded frame begins
// `kSubframeSamples` into `speech`.
SineFlag analyseSpectrum(G7231EncoderState& state, EncoderWork& work) {
    PerSubframe<Autocorrelation> autocorrelations;
    PerSubframe<int16_t> shifts;
    for (int sub = 0; sub < kSubframes; ++sub)
        g7231SubframeAutocorrelation(&work.speech[sub * kSubframeSamples], &shifts[sub], autocorrelations[sub].data());
    // The recursions share `sineDetector`, so the subframes have to go through in time order. The
    // residual energy is not used here.
    for (int sub = 0; sub < kSubframes; ++sub) {
        int16_t residualEnergy = 0;
        g7231LevinsonDurbin(autocorrelations[sub].data(), &state.sineDetector, &residualEnergy, work.lpc[sub].data());
    }
    // Done for speech frames too, so that a pause finds the frames before it already accounted
    // for.
    g7231AccumulateAutocorrelation(state, autocorrelations, shifts);
    return g7231UpdateSineDetector(state.sineDetector);
}

void weighSpeech(G7231EncoderState& state, EncoderWork& work) {
    work.weighted.loadHistory(state.prevWeightedSpeech);
    // Only the new frame is filtered. The history was saved after filtering and would otherwise be
    // weighted twice.
    work.weighted.loadFrame(work.codedFrame());
    for (int sub = 0; sub < kSubframes; ++sub) {
        work.weighting[sub] = dampedFilter(work.lpc[sub].data(), kZeroDamping, kPoleDamping);
        g7231PerceptualWeightingFilter(work.weighting[sub].data(), work.weighted.subframe(sub),
                                       state.weightingMemory.data());
    }
    work.weighted.saveHistory(state.prevWeightedSpeech);
}

void estimatePitch(G7231EncoderState& state, EncoderWork& work, G7231FrameParams& params) {
    // History and frame get one common shift, so correlations across their border stay meaningful.
    // The shift handed back is not needed, as a lag does not depend on the level.
    int16_t shift = kHeadroom;
    g7231NormalizeCopy(work.weighted.samples.data(), work.normalized.samples.data(), work.weighted.samples.size(),
                       &shift);
    for (int pair = 0; pair < 2; ++pair)
        g7231OpenLoopPitch(work.normalized.subframe(2 * pair), &params.openLoopLag[pair]);
    // The next frame's voice detection reads these, since it runs before that frame has lags of
    // its own.
    state.prevOpenLoopLags = params.openLoopLag;
}

/// From here on the encoder uses the filters that a decoder will have.
void quantizeSpectrum(G7231EncoderState& state, EncoderWork& work, G7231FrameParams& params) {
    Lsp lsp;
    // Only the last subframe's predictor is quantized; the filters of the frame are interpolated
    // between the previous spectrum and this one. The calls below all need the old `prevLsp`, so
    // it is replaced last.
    g7231LpcToLsp(work.lpc.back().data(), state.prevLsp.data(), lsp.data());
    g7231QuantizeLsp(lsp.data(), state.prevLsp.data(), &params.lspIndex);
    lsp = decodeLspIndex(params.lspIndex, state.prevLsp);
    g7231InterpolateLsp(lsp, state.prevLsp, work.synthesis);
    state.prevLsp = lsp;
}

void encodeSpeech(G7231EncoderState& state, EncoderWork& work, SineFlag sineFlag, G7231FrameParams& params) {
    quantizeSpectrum(state, work, params);
    PerSubframe<HarmonicWeighting> harmonic;
    // The gain is a ratio, so it can be found on `normalized` and applied to `weighted`. The loop
    // ends before any subframe is encoded, so each search sees the lags as `estimatePitch` left
    // them.
    for (int sub = 0; sub < kSubframes; ++sub)
        g7231HarmonicWeightingSearch(params.lagOf(sub), work.normalized.subframe(sub), &harmonic[sub].lag,
                                     &harmonic[sub].gain);
    for (int sub = 0; sub < kSubframes; ++sub) {
        Subframe target;
        // The negated gain gives x[n] - gain x[n - lag]. The result goes to a separate buffer
        // because later subframes read the unfiltered `weighted` as their past.
        g7231HarmonicFilter(-harmonic[sub].gain, harmonic[sub].lag, work.weighted.subframe(sub), target.data(),
                            kSubframeSamples);
        encodeSubframe(state, {work.synthesis[sub], work.weighting[sub], harmonic[sub]}, target, sineFlag, sub, params);
    }
    // Each pause that follows speech thus starts from the same seed and pulse mode.
    state.cngSeed = kComfortNoiseSeed;
    state.cngPulseMode = 0;
}

void encodePause(G7231EncoderState& state, EncoderWork& work, G7231FrameParams& params) {
    g7231EncodeComfortNoise(state, params, work.noise.data(), work.synthesis);
    // The memories must follow the noise as well, or the next speech frame would continue from
    // those of the last one.
    for (int sub = 0; sub < kSubframes; ++sub)
        updateMemories(state, work.synthesis[sub], work.weighting[sub], &work.noise[sub * kSubframeSamples], sub,
                       params);
}

} // namespace

void encodeFrame(G7231EncoderState& state, const int16_t* pcm, Rate rate, uint8_t* frame) {
    const Borrowed<EncoderWork> work(state.scratch);
    G7231FrameParams params{.frameKind = FrameKind::Speech, .rate = rate};

    conditionInput(state, pcm, *work);
    const SineFlag sineFlag = analyseSpectrum(state, *work);
    // The detector sees the newest input, which runs a subframe ahead of the coded frame. Without
    // the option the kind stays `Speech`.
    if (state.options & kG7231VoiceDetection)
        params.frameKind = g7231DetectVoiceActivity(state.prevOpenLoopLags, state.vad, work->input(),
                                                    state.vadNoiseLpc.data(), sineFlag, state.vadAdaptCount);
    // Needed in a pause too: the next frame relies on the weighted history and the lags.
    weighSpeech(state, *work);
    estimatePitch(state, *work, params);
    if (params.frameKind == FrameKind::Speech)
        encodeSpeech(state, *work, sineFlag, params);
    else
        encodePause(state, *work, params);
    // Stored only now, so that `encodePause` still finds the previous frame's kind in the state.
    state.cngPrevFrameKind = params.frameKind;
    g7231PackFrame(params, frame);
}

} // namespace vek::g7231

namespace vek {

CodecStatus g7231EncoderInit(G7231EncoderState* state) {
    if (!state)
        return CODEC_STATUS_NULL_POINTER;
    clearState(*state, {kG7231EncoderStateBytes, CodecStateTag::G7231Encoder}, kG7231WorkBlockBytes);
    state->options = kG7231HighPass;
    state->unitImpulse[0] = g7231::kLpcOne;
    state->prevOpenLoopLags.fill(g7231::kSubframeSamples);
    // The first frame is quantized and interpolated against this, in place of a previous frame's
    // spectrum.
    state->prevLsp = g7231::kLspDc;
    state->cngSeed = g7231::kComfortNoiseSeed;
    state->acelpThreshold = g7231::kAcelpSpareTrials;
    state->vadNoiseLpc[0] = g7231::kLpcOne;
    state->cngPrevFrameKind = g7231::FrameKind::Speech;
    state->cngAutocorrelationShift.fill(g7231::kSilenceShift);
    state->tamingError.fill(g7231::kInitialTamingError);
    state->vad = g7231::kInitialVadState;
    return CODEC_STATUS_OK;
}

CodecStatus g7231EncodeFrame(G7231EncoderState* state, const int16_t* pcm, uint8_t* frame) {
    if (anyNull(state, pcm, frame))
        return CODEC_STATUS_NULL_POINTER;
    if (const CodecStatus status = checkState(state->header, CodecStateTag::G7231Encoder, state->scratch))
        return status;
    state->flags &= ~kG7231LowRate;
    g7231::encodeFrame(*state, pcm, g7231::Rate::Kbit6k3, frame);
    return CODEC_STATUS_OK;
}

} // namespace vek
