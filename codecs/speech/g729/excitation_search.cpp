#include "codecs/speech/g729/excitation_search.h"

#include "codecs/speech/g729/codebook_search.h"
#include "codecs/speech/g729/gain_quantizer.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/pitch_lag.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

constexpr float kLargestTamedPitchGain = 0.95F;

/// What the music detector is told of a subframe of comfort noise.
constexpr float kNoisePitchGain = 0.5F;

/// One subframe's place in each of the state's buffers, and its filters.
struct SubframeSignals {
    SubframeSignals(G729EncoderState& state, const FrameFilters& filters, int sub)
        : speech(subframeOf(&state.speechBuffer[kAnalysisPast], sub)),
          weightedSpeech(subframeOf(&state.weightedSpeech[kMaxLag], sub)),
          excitation(subframeOf(&state.excitation[kExcitationPast], sub)),
          synthesis(subframeOf(&state.synthesisHistory[kBackwardPast], sub)), filter(filters.synthesis[sub]),
          weighting(filters.weighting[sub]) {}

    SubframeView speech;
    SubframeSpan weightedSpeech;
    SubframeSpan excitation;
    SubframeSpan synthesis;
    const LpFilter& filter;
    const WeightingFilter& weighting;
};

/// An error of the synthesis through the weighting filter, continuing from the errors before it.
Subframe weightError(const G729EncoderState& state, const WeightingFilter& weighting, const Subframe& error) {
    std::array<float, kBackwardOrder + kSubframeSamples> errors;
    std::copy(error.begin(), error.end(),
              std::copy(state.errorMemory.begin(), state.errorMemory.end(), errors.begin()));
    const Subframe residual = residualOf(weighting.numerator, std::span(errors).last<kSubframeSamples>());
    return responseOf(weighting.denominator, residual, state.targetFilterMemory);
}

/// Runs the decoder's synthesis filter, and returns by how much it misses the speech. The mode of Annex A has no use
/// for either itself, but without them a change to another mode would find the encoder out of step with the decoder.
Subframe synthesizeLocally(G729EncoderState& state, const SubframeSignals& signals) {
    synthesize(signals.filter, signals.excitation, signals.synthesis, state.synthesisMemory);
    return g729UpdateTarget(1, signals.synthesis, signals.speech);
}

/// Returns the LP residual that it starts from.
Subframe weightSpeechFast(G729EncoderState& state, const SubframeSignals& signals) {
    const Subframe residual = residualOf(signals.filter, signals.speech);
    synthesize(fastPitchWeightingFilter(signals.filter), residual, signals.weightedSpeech,
               state.weightedSpeechFilterMemory);
    return residual;
}

int32_t estimatePitch(G729EncoderState& state, const FrameFilters& filters, G729Mode mode) {
    for (int sub = 0; sub < kSubframes; ++sub) {
        const SubframeSignals signals(state, filters, sub);
        if (mode == G729_MODE_8K_FAST)
            remember(signals.excitation, weightSpeechFast(state, signals));
        else
            applyWeighting(signals.weighting, signals.speech, signals.weightedSpeech, state.weightedSpeechFilterMemory);
    }
    if (mode == G729_MODE_8K_FAST)
        return g729OpenLoopPitchFast(state.weightedSpeech);
    const int32_t lag = g729OpenLoopPitch(state.weightedSpeech);
    state.pitchHistory.noteLag(lag);
    return lag;
}

struct SubframeWork {
    SubframeTarget target;
    Subframe residual;
    Subframe filteredAdaptive;
    Subframe fixedVector;
    Subframe filteredFixed;
    PulseTables pulseTables;
};

static_assert(Borrowed<SubframeWork>::kBytes + kFrameWorkBytes <= kG729WorkBlockBytes);

class SubframeEncoder {
public:
    SubframeEncoder(G729EncoderState& state, const FrameFilters& filters, G729Mode mode, G729FrameParams& params,
                    int sub)
        : _state(state), _signals(state, filters, sub), _mode(mode), _params(params), _sub(sub), _work(state.scratch) {}

    /// Returns the whole part of the lag chosen among `lags`.
    int32_t encode(LagRange lags) {
        SubframeParams& words = _params.subframes[_sub];
        const PitchLag lag =
            _mode == G729_MODE_8K_FAST ? searchAdaptiveCodebookFast(lags) : searchAdaptiveCodebook(lags);
        words.pitch = _sub == 0 ? encodeFirstLag(lag) : encodeSecondLag(lag, lags, _params.type);

        ErrorTerms terms{};
        const bool tamed = g729TamingTest(lag, _state.tamingErrors);
        const float pitchGain = g729PitchGain(_work->target.signal, _work->filteredAdaptive, terms);
        words.pulses = searchFixedCodebook(lag, tamed ? std::min(pitchGain, kLargestTamedPitchGain) : pitchGain);

        addFixedCodebookTerms(terms);
        const QuantizedGains quantized =
            g729QuantizeGains(terms, _work->fixedVector, tamed, _params.type, _state.pastQuantizedEnergies);
        words.gains = quantized.word;

        updateMemories(lag, quantized.gains);
        return lag.whole;
    }

private:
    PitchLag searchAdaptiveCodebook(LagRange lags) {
        const WeightingFilter& weighting = _signals.weighting;
        SubframeTarget& target = _work->target;
        target.impulseResponse =
            responseOf(weighting.denominator, responseOf(_signals.filter, impulseResponseOf(weighting.numerator)));
        _work->residual = residualOf(_signals.filter, _signals.speech);
        target.signal =
            weightError(_state, weighting, responseOf(_signals.filter, _work->residual, _state.errorMemory));

        remember(_signals.excitation, _work->residual);
        const PitchLag lag = g729ClosedLoopPitch(_signals.excitation, lags, target, _sub, _params.type);
        g729InterpolatedPitchVector(lag, _signals.excitation);
        _work->filteredAdaptive = filterExcitation(_signals.excitation, target.impulseResponse);
        return lag;
    }

    /// The LP residual is in the excitation already.
    PitchLag searchAdaptiveCodebookFast(LagRange lags) {
        const LpFilter weighted = fastWeightingFilter(_signals.filter);
        _work->target.impulseResponse = responseOf(weighted, Subframe{1});
        _work->target.signal = responseOf(weighted, _signals.excitation, _state.targetFilterMemory);
        const PitchLag lag = g729ClosedLoopPitchFast(_signals.excitation, lags, _work->target, _sub);
        _work->filteredAdaptive = responseOf(weighted, _signals.excitation);
        return lag;
    }

    /// The decoder repeats the pulses at a short lag. For the search, that is part of the filter.
    PulseWords searchFixedCodebook(PitchLag lag, float pitchGain) {
        Subframe& response = _work->target.impulseResponse;
        g729PitchSharpen(_state.sharpGain, lag.whole, response);
        const Subframe rest = g729UpdateTarget(pitchGain, _work->filteredAdaptive, _work->target.signal);
        const PulseWords words = choosePulses(backwardFilter(rest, response), pitchGain);

        _work->fixedVector = decodeFixedVector(words, _params.type, _params.lpcMode);
        _work->filteredFixed = g729FilteredCodevector(_work->fixedVector, response);
        g729PitchSharpen(_state.sharpGain, lag.whole, _work->fixedVector);
        return words;
    }

    PulseWords choosePulses(const Subframe& backwardTarget, float pitchGain) {
        PulseTables& tables = _work->pulseTables;
        if (_mode == G729_MODE_11K8) {
            const Subframe preference =
                pulsePreference11k8(backwardTarget, g729UpdateTarget(pitchGain, _signals.excitation, _work->residual));
            g729ImpulseCorrelation(_work->target.impulseResponse, backwardTarget, preference, tables);
            return g729AcelpSearch11k8(tables, preference, _params.lpcMode);
        }
        if (_mode == G729_MODE_6K4) {
            g729ImpulseCorrelation6k4(_work->target.impulseResponse, backwardTarget, tables);
            return g729AcelpSearch6k4(tables);
        }
        g729ImpulseCorrelation(_work->target.impulseResponse, backwardTarget, backwardTarget, tables);
        return _mode == G729_MODE_8K_FAST ? g729AcelpSearchFast(tables)
                                          : g729AcelpSearch(tables, _state.acelpExtra, _sub);
    }

    void addFixedCodebookTerms(ErrorTerms& terms) const {
        withWidestVectors([&] {
            const Subframe& filtered = _work->filteredFixed;
            terms.codeSquared = energyOf(filtered) + 0.01F;
            terms.code = -2 * (dot(filtered, _work->target.signal.data()) + 0.01F);
            terms.product = 2 * (dot(filtered, _work->filteredAdaptive.data()) + 0.01F);
        });
    }

    void updateMemories(PitchLag lag, Gains gains) {
        _state.pitchHistory.noteGain(gains.pitch);
        _state.sharpGain = sharpGainAfter(gains);
        g729TamingUpdate(gains.pitch, lag.whole, _state.tamingErrors);
        mixExcitation(gains, _work->fixedVector, _signals.excitation);

        const Subframe afterPitch = g729UpdateTarget(gains.pitch, _work->filteredAdaptive, _work->target.signal);
        remember(_state.targetFilterMemory, g729UpdateTarget(gains.code, _work->filteredFixed, afterPitch));
        remember(_state.errorMemory, synthesizeLocally(_state, _signals));
    }

    G729EncoderState& _state;
    const SubframeSignals _signals;
    G729Mode _mode;
    G729FrameParams& _params;
    int _sub;
    Borrowed<SubframeWork> _work;
};

} // namespace

void encodeExcitation(G729EncoderState& state, const FrameFilters& filters, G729Mode mode, G729FrameParams& params) {
    const int32_t openLoopLag = estimatePitch(state, filters, mode);
    const int32_t firstLag = SubframeEncoder(state, filters, mode, params, 0).encode(lagsAround(openLoopLag));
    SubframeEncoder(state, filters, mode, params, 1).encode(secondSubframeLags(firstLag));
}

void g729EncodeNonSpeechFrame(G729EncoderState& state, const FrameFilters& filters) {
    for (int sub = 0; sub < kSubframes; ++sub) {
        const SubframeSignals signals(state, filters, sub);
        applyWeighting(signals.weighting, signals.speech, signals.weightedSpeech, state.weightedSpeechFilterMemory);
        const Subframe error = synthesizeLocally(state, signals);
        remember(state.targetFilterMemory, weightError(state, signals.weighting, error));
        remember(state.errorMemory, error);
        state.pitchHistory.noteGain(kNoisePitchGain);
    }
}

void g729EncodeNonSpeechFrameFast(G729EncoderState& state, const FrameFilters& filters) {
    for (int sub = 0; sub < kSubframes; ++sub) {
        const SubframeSignals signals(state, filters, sub);
        Subframe error = g729UpdateTarget(1, signals.excitation, weightSpeechFast(state, signals));
        synthesize(fastWeightingFilter(signals.filter), error, error, state.targetFilterMemory);
        remember(state.errorMemory, synthesizeLocally(state, signals));
    }
}

} // namespace vek::g729
