/*
 * Decodes one frame into PCM, concealing it if it was erased. The entry point checks its arguments
 * and unpacks the frame; a short-lived FrameDecoder then settles the filters, builds the
 * excitation from speech parameters or as comfort noise, and runs it through synthesis, postfilter
 * and high-pass filter. What must outlast the frame lives in the state: the histories of
 * excitation and synthesis, the predictor memories, and the type, mode and erasure flag of the
 * previous frame. Steps compare the current frame with that previous one, so its fields are
 * replaced only at the end.
 */
#include "codecs/speech/g729/decoder.h"

#include "codecs/speech/g729/comfort_noise.h"
#include "codecs/speech/g729/fixed_codebook.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/lsp_conversion.h"
#include "codecs/speech/g729/lsp_decoder.h"
#include "codecs/speech/g729/vector_arithmetic.h"
#include "dsp/conversion.h"
#include "dsp/denormals.h"

namespace vek::g729 {
namespace {

struct DecoderWork {
    SynthesisDescription description;
    Frame output;
};

static_assert(Borrowed<DecoderWork>::kBytes <= kG729WorkBlockBytes);

/// The decoding of one frame.
class FrameDecoder {
public:
    FrameDecoder(G729DecoderState& state, const G729FrameParams& params)
        : _state(state), _params(params), _work(state.scratch) {
        if (_params.erased) {
            // An erased frame goes on in the manner of the last one. After a SID frame it becomes
            // a frame without data, since there is no new noise description to read, and the last
            // one is kept.
            _params.type = _state.previousFrameType == G729_FRAME_SID ? G729_FRAME_NONE : _state.previousFrameType;
            _params.lpcMode = _state.previousLpcMode;
        }
        _frame.type = _params.type;
    }

    void decode(int16_t* pcm) {
        if (!_params.erased)
            _state.gainConcealment.noteGoodFrame();
        // The voicing found in an erased frame was judged from concealed speech, so the one from
        // before it is put back. This holds over a run of erasures too, as the postfilter step
        // then saves the restored value again.
        if (_params.type == G729_FRAME_11K8 && _state.previousErased)
            _state.voicing = _state.previousVoicing;

        // The backward analysis reads the synthesis history as the last frame left it, so the
        // filters come before the slide that makes room for this frame. They also need the
        // previous filter before it is replaced.
        _frame.filters = decodeFilters();
        _state.previousFilter = _frame.filters.back();
        slide(_state.synthesisHistory, kFrameSamples);
        if (isSpeech(_params.type))
            synthesizeSpeech();
        else
            synthesizeNoise();
        closeExcitation();
        postfilter();
        _state.highPass.filter(_work->output);
        withWidestVectors([&] { vecMulConstConvertF32ToI16(_work->output.data(), 1, pcm, kFrameSamples); });

        _state.previousFrameType = _params.type;
        _state.previousLpcMode = _params.lpcMode;
        _state.previousErased = _params.erased;
    }

private:
    bool isReduced() const { return _state.type == kG729ReducedCodec; }
    bool isBackward() const { return _params.lpcMode == LpcMode::Backward; }
    float* excitation() { return &_state.excitation[kExcitationPast]; }
    float* synthesis() { return &_state.synthesisHistory[kBackwardPast]; }

    PerSubframe<LpFilter> decodeFilters() {
        // Forward frames of 11.8 kbit/s, too, keep the backward analysis running.
        if (_params.type == G729_FRAME_11K8 && !isReduced()) {
            const LpFilter backward = backwardFilter();
            // A backward frame returns here and leaves the LSP history and the interpolation
            // gain's reset to the next forward frame.
            if (isBackward())
                return g729BlendBackwardFilter(backward, _state.previousFilter, _state.interpolationGain);
        }
        _state.interpolationGain = kInitialInterpolationGain;

        const bool speech = isSpeech(_params.type);
        const Lsp lsp = speech ? speechLsp() : noiseLsp();
        // Stores the new LSP and hands over the old one as the start of the interpolation.
        return interpolateFilters(std::exchange(_state.previousLsp, lsp), lsp,
                                  speech ? _state.previousLpcMode : LpcMode::Forward);
    }

    /// An erasure spoils the synthesis behind this filter, so the one from before is held, and then faded out.
    LpFilter backwardFilter() {
        LpFilter filter = deriveBackwardFilter(_state.synthesisHistory, _state.backwardAnalysis);
        // The blend is 1 after an erasure. Each later backward frame lowers it by 0.1 where
        // backward frames dominate, giving 0.9, 0.8 and so on, and otherwise by 0.5, so that it is
        // gone after two.
        if (isBackward() && _state.backwardBlend >= kSmallestNormal)
            filter = mixFilters(_state.erasureBackwardFilter, _state.backwardBlend, filter);
        // Only the first erasure of a run stores the filter: the history it was derived from does
        // not yet contain concealed speech from this run.
        if (_params.erased && !_state.previousErased)
            _state.erasureBackwardFilter = filter;
        return filter;
    }

    Lsp speechLsp() {
        if (_params.erased) {
            // The last LSFs are repeated, and the predictor memory is brought into line with them,
            // so that the next good frame predicts from what was really used.
            g729UpdateLspPredictorMemory(_state.previousMaMode, _state.lsfPredictorMemory, _state.previousLsf);
        } else {
            _state.previousMaMode = _params.lsp.predictor;
            _state.previousLsf = g729DecodeLsp(_params.lsp, _state.lsfPredictorMemory);
        }
        return g729LsfToLsp(_state.previousLsf);
    }

    Lsp noiseLsp() {
        if (_params.type == G729_FRAME_SID)
            _state.sidLsp = g729DecodeSidLsp(_params.sid, _state.lsfPredictorMemory);
        return _state.sidLsp;
    }

    void synthesizeSpeech() {
        // Restarts the noise generator, so that the next pause draws the same numbers as the
        // encoder.
        _state.cngSeed = kComfortNoiseSeed;
        for (int sub = 0; sub < kSubframes; ++sub) {
            const SubframeSpan subframe = subframeOf(excitation(), sub);
            const PitchLag lag = settleLag(sub);
            _frame.lags[sub] = lag.whole;
            g729InterpolatedPitchVector(lag, subframe);
            const Subframe fixedVector = decodePulses(_params.subframes[sub].pulses, lag);
            const Gains gains = decodeGains(_params.subframes[sub].gains, fixedVector);
            // The excitation gets the audible gains, while the histories below get the full ones.
            mixExcitation(audibleGains(gains), fixedVector, subframe);

            // Dispersion shapes only the input of the synthesis filter; the excitation, from which
            // later adaptive vectors are taken, stays as it was. Other frames just record their
            // gains, to keep the history current for a later 6.4 kbit/s frame.
            if (_params.type == G729_FRAME_6K4 && !isReduced()) {
                synthesizeSubframe(sub, g729PhaseDispersion(_state.phaseDispersion, subframe, gains, fixedVector));
            } else {
                g729ShiftGainHistory(_state.phaseDispersion, gains);
                synthesizeSubframe(sub, subframe);
            }
        }
    }

    /// The lag to use now. What the next erasure will start from is settled too. The parity guards the first pitch
    /// word alone: after a parity error the second word is still sound, and counts from the lag concealed for the
    /// first.
    PitchLag settleLag(int sub) {
        const bool lost = _params.erased || (sub == 0 && _params.parityError);
        const int32_t firstLag = sub == 0 ? 0 : _frame.lags[0];
        // A decoded lag is stored and used at once. The tracker may then replace the stored one in
        // 11.8 kbit/s frames, but not the lag returned for this subframe.
        const PitchLag lag = lost ? concealPitchLag(_state.previousLag, _params.type)
                                  : (_state.previousLag = g729DecodePitchLag(_params, sub, firstLag));
        if (!isReduced()) {
            const PitchLag steady = g729TrackPitchLag(_state.previousLag, _state.lagTracker);
            if (_params.type == G729_FRAME_11K8)
                _state.previousLag = steady;
        }
        return lag;
    }

    Subframe decodePulses(const PulseWords& sent, PitchLag lag) {
        const PulseWords words = _params.erased ? randomPulseWords(_params.type, _state.erasureSeed) : sent;
        Subframe vector = decodeFixedVector(words, _params.type, _params.lpcMode);
        // Uses the sharpening gain left by the previous subframe; decodeGains replaces it
        // afterwards, so the pulses must be decoded first.
        g729PitchSharpen(_state.sharpGain, lag.whole, vector);
        return vector;
    }

    Gains decodeGains(int32_t word, const Subframe& fixedVector) {
        GainConcealment& concealment = _state.gainConcealment;
        concealment.noteSubframe(_params.lpcMode);
        const Gains gains = _params.erased
                                ? concealment.conceal(_params.type, _state.pastQuantizedEnergies)
                                : g729DecodeGains(_state.pastQuantizedEnergies, word, fixedVector, _params.type);
        concealment.previousGains = gains;
        _state.sharpGain = sharpGainAfter(gains);
        return gains;
    }

    /// An erasure continues voiced speech with its pitch alone, and unvoiced speech with random pulses alone.
    Gains audibleGains(Gains gains) const {
        if (!_params.erased || isReduced())
            return gains;
        return _state.voicing != 0 ? Gains{gains.pitch, 0} : Gains{0, gains.code};
    }

    void synthesizeNoise() {
        const bool afterSpeech = isSpeech(_state.previousFrameType);
        // Without a SID frame right after speech, the level is estimated from the last good frame.
        // An energy of 32000 is an RMS of 20 over 80 samples; 32000 / 320 = 100 is 20 dB, index 8,
        // and that entry of the table is 20.
        if (_params.type == G729_FRAME_SID)
            _state.sidGain = kSidGains[_params.sid.energy];
        else if (afterSpeech)
            _state.sidGain = kSidGains[g729QuantizeSidGain(_state.lastExcitationEnergy / (4 * kFrameSamples)).index];
        _state.cngGain = nextComfortNoiseGain(_state.cngGain, _state.sidGain, afterSpeech);

        const auto noise = g729ComfortNoiseExcitation(_state.excitation, _state.cngGain, _state.cngSeed);
        for (int sub = 0; sub < kSubframes; ++sub) {
            g729ShiftGainHistory(_state.phaseDispersion, noise[sub].gains);
            synthesizeSubframe(sub, subframeOf(excitation(), sub));
        }
        // The postfilter gets the last speech lag, not the random ones of the noise. The resets
        // after it let the next speech frame start without sharpening, backward or lag-tracking
        // history from before the pause.
        _frame.lags.fill(_state.previousLag.whole);
        _state.sharpGain = kLeastSharpGain;
        _state.gainConcealment.backwardSubframeCount = 0;
        _state.lagTracker.lagTrackCount = 0;
    }

    void synthesizeSubframe(int sub, SubframeView input) {
        synthesize(_frame.filters[sub], input, subframeOf(synthesis(), sub), _state.synthesisMemory);
    }

    void closeExcitation() {
        // Measured before the slide, while the frame is still in its place. Erased frames leave
        // the value alone, so it describes the last frame received.
        if (!_params.erased)
            _state.lastExcitationEnergy = withWidestVectors([this] { return energyOf({excitation(), kFrameSamples}); });
        slide(_state.excitation, kFrameSamples);
    }

    void postfilter() {
        const FrameView speech(synthesis(), kFrameSamples);
        if (isReduced()) {
            g729PostfilterFast(*_state.fastPostfilter, speech, _frame, _work->output);
            return;
        }
        // Frames below the energy limit are not counted at all, and pass as not dominated by
        // backward mode.
        const bool backwardDominant =
            g729FrameEnergyDb(speech) >= kLeastCountedEnergyDb && _state.lpcModeCounters.countFrame(_params.lpcMode);
        // Takes effect in the next frame, as this one's filters are already settled.
        _state.backwardBlend = nextBackwardBlend(backwardDominant);
        _state.previousVoicing = _state.voicing;
        const bool steadyMusic = backwardDominant && isBackward() && !_params.erased;
        _state.voicing = g729PostfilterControl(*_state.postfilter, speech, _frame, steadyMusic, _work->output);
    }

    float nextBackwardBlend(bool backwardDominant) const {
        if (_params.erased)
            return 1;
        return isBackward() ? std::max(_state.backwardBlend - (backwardDominant ? 0.1F : 0.5F), 0.0F) : 0;
    }

    G729DecoderState& _state;
    G729FrameParams _params;
    Borrowed<DecoderWork> _work;
    // Refers into `_work`, so it must be declared after it: members are initialized in the order
    // of their declaration.
    SynthesisDescription& _frame = _work->description;
};

} // namespace
} // namespace vek::g729

namespace vek {

CodecStatus g729DecodeFrame(const uint8_t* frame, G729DecoderState* state, int32_t frameType, int16_t* pcm) {
    if (anyNull(frame, state, pcm))
        return CODEC_STATUS_NULL_POINTER;
    if (const CodecStatus status = checkState(state->header, CodecStateTag::G729Decoder, state->scratch))
        return status;
    if (frameType < G729_FRAME_ERASED || frameType > G729_FRAME_11K8)
        return CODEC_STATUS_BAD_ARGUMENT;
    // The mode is known only once the frame is unpacked, so the reduced codec turns down backward
    // frames here, still before any decoding has changed the state.
    const g729::G729FrameParams params = g729::unpackFrame(frame, static_cast<G729FrameType>(frameType));
    if (state->type == kG729ReducedCodec && params.lpcMode == g729::LpcMode::Backward)
        return CODEC_STATUS_BAD_ARGUMENT;

    // Must stay in scope until the frame is decoded.
    const FlushDenormals flush;
    g729::FrameDecoder(*state, params).decode(pcm);
    return CODEC_STATUS_OK;
}

} // namespace vek
