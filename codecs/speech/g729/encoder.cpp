/*
 * Encodes 80 samples into one packed frame. After the argument checks, `FrameEncoder` takes in the
 * samples, runs the forward LP analysis, and takes either the speech or the silence path, both of
 * which read that analysis from the borrowed work block. What must outlast the frame lives in
 * `G729EncoderState`. Many of its `previous...` fields are read as the last frame's values before
 * they are overwritten, so the order of the steps matters. At the end the signal buffers slide by
 * one frame to make room for the next.
 */
#include "codecs/speech/g729/encoder.h"

#include "codecs/speech/g729/comfort_noise.h"
#include "codecs/speech/g729/excitation_search.h"
#include "codecs/speech/g729/levinson.h"
#include "codecs/speech/g729/lsp_conversion.h"
#include "codecs/speech/g729/lsp_decoder.h"
#include "codecs/speech/g729/lsp_quantizer.h"
#include "codecs/speech/g729/vector_arithmetic.h"
#include "dsp/conversion.h"
#include "dsp/denormals.h"

namespace vek::g729 {
namespace {

constexpr int16_t kFrameCounterRestart = 256;

// A backward frame is weighted with its own filter while such frames dominate, and otherwise with the forward one.
constexpr WeightingFactors kDominantBackwardFactors{0.98F, 0.4F};
constexpr WeightingFactors kOccasionalBackwardFactors{0.9F, 0.4F};

// One frame's intermediate results, held in the scratch block. In the fast mode
// `filters.weighting` is not filled in, as `chooseWeightingFilters` is skipped.
struct FrameWork {
    Autocorrelation autocorrelation;
    Autocorrelation lagWindowed;
    LpSolution analysis;
    Lsp lsp;
    Lsf lsf;
    FrameFilters filters;
};

static_assert(Borrowed<FrameWork>::kBytes <= kFrameWorkBytes);

/// The encoding of one frame.
class FrameEncoder {
public:
    FrameEncoder(G729EncoderState& state, G729Mode mode) : _state(state), _mode(mode), _work(state.scratch) {}

    G729FrameParams encode(const int16_t* pcm) {
        takeIn(pcm);
        analyse();
        // With the detector off, the short circuit skips `detectActivity` altogether, so the
        // detectors' statistics and the noise autocorrelations stand still.
        if (_state.vadEnabled != 1 || detectActivity())
            encodeSpeech();
        else
            encodeSilence();

        // Silent frames record their filter too, because the next backward filter is blended with
        // whatever filter was last in use.
        _state.previousFilter = _filters.synthesis.back();
        _state.previousLpcMode = _params.lpcMode;
        slide(_state.speechBuffer, kFrameSamples);
        slide(_state.weightedSpeech, kFrameSamples);
        slide(_state.excitation, kFrameSamples);
        return _params;
    }

private:
    bool isFast() const { return _mode == G729_MODE_8K_FAST; }

    void takeIn(const int16_t* pcm) {
        _state.frameCounter = _state.frameCounter == INT16_MAX ? kFrameCounterRestart : _state.frameCounter + 1;
        // The newest samples are not quite the frame being coded. Of the 240 in view, these are
        // 160 to 239, while the coded frame is 120 to 199; the last 40 are look-ahead.
        const auto newest = std::span(_state.speechBuffer).last<kFrameSamples>();
        vecConvertI16ToF32(pcm, newest.data(), kFrameSamples);
        _state.highPass.filter(newest);
    }

    void analyse() {
        _work->autocorrelation = g729LpAnalysis(_state.speechBuffer);
        // Both versions are kept: the solver and the activity detector take the windowed one, the
        // comfort-noise statistics the one before the window.
        _work->lagWindowed = applyLagWindow(_work->autocorrelation);
        _work->analysis = solveOrRepeat(Signal(_work->lagWindowed).first(kOrder + 1), _state.previousForwardLpc,
                                        _state.previousReflection);
        _work->lsp = (isFast() ? g729LpcToLspFast : g729LpcToLsp)(_work->analysis.filter, _state.previousLsp);
        _work->lsf = g729LspToLsf(_work->lsp);
    }

    bool detectActivity() {
        const auto reflection = std::span(_work->analysis.reflection).first<kOrder>();
        const VadInput input{_state.speechBuffer, _work->lagWindowed,  _work->lsf,
                             reflection[1],       _state.frameCounter, _state.previousVadDecisions};
        const VoiceActivity activity = g729DetectVoiceActivity(_state.vad, input);
        const bool lowRate = _mode == G729_MODE_6K4;
        const MusicInput cues{input, activity, reflection, _state.pitchHistory, _state.previousLpcMode, lowRate};
        // Only 11.8 kbit/s heeds the music detector; the other rates keep its statistics current.
        const bool music = !isFast() && g729DetectMusic(_state.music, cues);
        const bool active = activity.speech || (music && _mode == G729_MODE_11K8);
        // This takes the final verdict, music included, because it must match the path chosen in
        // `encode`. Otherwise a pair of frames would be noted twice or not at all.
        g729UpdateCngAutocorrelation(_state.dtx, _work->autocorrelation, active);
        return active;
    }

    void encodeSpeech() {
        pushFront(_state.previousVadDecisions, true);
        // Restarting the seed in every speech frame makes each silence begin its noise from the
        // same point.
        _state.cngSeed = kComfortNoiseSeed;
        // Relies on the speech frame types following each other in order of rate. Modes 0 and 1
        // both have rate 1, and so share the type one above `G729_FRAME_6K4`.
        _params.type = static_cast<G729FrameType>(G729_FRAME_6K4 + g729ModeToRate(_mode));
        chooseSynthesisFilters();
        if (!isFast())
            chooseWeightingFilters();
        // Not earlier: the LPC mode decision and the weighting filters both need the previous
        // frame's LSPs.
        _state.previousLsp = _work->lsp;
        slide(_state.synthesisHistory, kFrameSamples);
        encodeExcitation(_state, _filters, _mode, _params);
    }

    void encodeSilence() {
        _filters.synthesis = g729EncodeSid(_state, isFast(), _params);
        // Has to follow `g729EncodeSid`, which reads entry 0 to learn whether speech has just
        // ended.
        pushFront(_state.previousVadDecisions, false);
        _state.sharpGain = kLeastSharpGain;
        _state.interpolationGain = kInitialInterpolationGain;
        relaxLpcModeStatistics(_state.lpcModeStatistics);
        slide(_state.synthesisHistory, kFrameSamples);
        if (isFast()) {
            g729EncodeNonSpeechFrameFast(_state, _filters);
        } else {
            chooseWeightingFilters();
            _state.previousLsp = _work->lsp;
            g729EncodeNonSpeechFrame(_state, _filters);
        }
    }

    /// The quantizer's memories move on only if its indices are sent.
    void chooseSynthesisFilters() {
        LsfPredictorMemory memory = _state.lsfPredictorMemory;
        const LspIndices indices = g729QuantizeLsp(_work->lsf, memory);
        const Lsp quantized = g729LsfToLsp(g729DecodeLsp(indices, memory));
        // The forward filters are completed even when a backward frame may follow, since
        // `g729SelectLpcMode` weighs them against the backward candidates.
        _filters.synthesis = interpolateFilters(_state.previousQuantizedLsp, quantized, _state.previousLpcMode);

        if (_mode == G729_MODE_11K8)
            considerBackwardFilters();
        else
            relaxLpcModeStatistics(_state.lpcModeStatistics);

        // A backward frame carries no LSP indices, so the decoder could not follow if these
        // memories changed. The interpolation gain restarts here so that the next backward filter
        // is blended in afresh.
        if (_params.lpcMode == LpcMode::Forward) {
            _params.lsp = indices;
            _state.lsfPredictorMemory = memory;
            _state.previousQuantizedLsp = quantized;
            _state.interpolationGain = kInitialInterpolationGain;
        }
    }

    void considerBackwardFilters() {
        // The history still ends with the previous frame, which the decoder has as well. That is
        // why this filter need not be sent.
        const LpFilter backward = deriveBackwardFilter(_state.synthesisHistory, _state.backwardAnalysis);
        const auto blended = g729BlendBackwardFilter(backward, _state.previousFilter, _state.interpolationGain);
        const FrameView speech(&_state.speechBuffer[kAnalysisPast], kFrameSamples);
        const float lspChange = squaredDistance(_state.previousLsp, _work->lsp);
        _params.lpcMode = g729SelectLpcMode(speech, {backward, blended, _filters.synthesis}, lspChange,
                                            _state.previousLpcMode, _state.lpcModeStatistics);
        if (_params.lpcMode == LpcMode::Backward)
            _filters.synthesis = blended;
    }

    void chooseWeightingFilters() {
        const bool dominant = _state.lpcModeStatistics.backwardDominant;
        const PerSubframe<Lsp> lsp{firstSubframeLsp(_state.previousLsp, _work->lsp, _state.previousLpcMode),
                                   _work->lsp};
        PerSubframe<WeightingFactors> factors;
        // The weighting adaptation runs only for forward frames; a backward frame leaves
        // `weighting` as it was.
        if (_params.lpcMode == LpcMode::Backward)
            factors.fill(dominant ? kDominantBackwardFactors : kOccasionalBackwardFactors);
        else
            factors =
                g729AdaptPerceptualWeighting(std::span(_work->analysis.reflection).first<2>(), lsp, _state.weighting);

        // The source depends on dominance and not on this frame's mode. A forward frame in a
        // dominant stretch is weighted with its quantized synthesis filters, and a lone backward
        // frame with the unquantized forward ones.
        const PerSubframe<LpFilter> sources =
            dominant ? _filters.synthesis : PerSubframe<LpFilter>{g729LspToLpc(lsp[0]), _work->analysis.filter};
        for (int sub = 0; sub < kSubframes; ++sub)
            _filters.weighting[sub] = makeWeightingFilter(sources[sub], factors[sub]);
    }

    G729EncoderState& _state;
    G729Mode _mode;
    // Outside 11.8 kbit/s nothing assigns `lpcMode`, so its initial value must be `Forward` for
    // the LSP indices to be stored.
    G729FrameParams _params{};
    Borrowed<FrameWork> _work;
    // Must stay below `_work`, since members are initialised in order of declaration and this one
    // refers into the borrowed block.
    FrameFilters& _filters = _work->filters;
};

} // namespace
} // namespace vek::g729

namespace vek {

CodecStatus g729EncodeFrame(const int16_t* pcm, G729EncoderState* state, uint8_t* out, int32_t mode,
                            int32_t* frameType) {
    if (anyNull(pcm, state, out, frameType))
        return CODEC_STATUS_NULL_POINTER;
    // Also guards the cast to `G729Mode` below. An error return leaves `out` and `frameType`
    // unwritten.
    if (g729ModeToRate(mode) < 0)
        return CODEC_STATUS_BAD_ARGUMENT;
    if (const CodecStatus status = checkState(state->header, CodecStateTag::G729Encoder, state->scratch))
        return status;

    // Held until the function returns, so it covers the whole encoding. Filter memories that decay
    // in silence would otherwise drift into denormals, which are slow on many processors.
    const FlushDenormals flush;
    const g729::G729FrameParams params = g729::FrameEncoder(*state, static_cast<G729Mode>(mode)).encode(pcm);
    g729::packFrame(params, out);
    *frameType = params.type;
    return CODEC_STATUS_OK;
}

} // namespace vek
