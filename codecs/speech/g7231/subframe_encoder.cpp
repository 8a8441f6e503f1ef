/*
 * Codes one subframe by removing from the target what the filters still ring with, matching the
 * rest with a piece of past excitation, and matching what remains with a fixed vector. The choices
 * go into the frame's parameters, and the excitation is rebuilt from them as a decoder would. It
 * is then appended to the history and run through the filters, so that the next subframe starts
 * from the memories it leaves. Subframes must therefore be coded in order, each with its memories
 * updated before the next begins.
 */
#include "codecs/speech/g7231/subframe_encoder.h"

#include "codecs/speech/g7231/acelp_search.h"
#include "codecs/speech/g7231/adaptive_codebook.h"
#include "codecs/speech/g7231/adaptive_search.h"
#include "codecs/speech/g7231/filters.h"
#include "codecs/speech/g7231/multipulse_search.h"
#include "codecs/speech/g7231/taming.h"
#include "dsp/vector_basics.h"

namespace vek::g7231 {
namespace {

/// Drops the oldest subframe of 145 past samples, and returns the place of the new one.
int16_t* advanceHistory(int16_t* history) {
    // The move overlaps itself: samples 60 to 144 go to 0 to 84. The place returned still holds
    // old samples, so the caller must fill all 60.
    constexpr int kKept = kHistorySamples - kSubframeSamples;
    vecMoveI16(history + kSubframeSamples, history, kKept);
    return history + kKept;
}

/// The synthesis filter and then the weighting filter, whose past inputs are the former's past outputs.
void synthesizeWeighted(const SynthesisFilter& synthesis, const PoleZeroFilter& weighting, const int16_t* excitation,
                        int shift, int16_t* output, FilterMemory& synthesisMemory, FilterMemory& poleMemory) {
    // The weighting filter's memory is its past inputs followed by its past outputs. It has to be
    // put together before the synthesis filter runs, which moves `synthesisMemory` on to the end
    // of this subframe.
    PoleZeroMemory memory;
    std::ranges::copy(poleMemory, std::ranges::copy(synthesisMemory, memory.begin()).out);
    WideSubframe speech;
    g7231SynthesisFilterWide(synthesis.data(), excitation, speech.data(), synthesisMemory.data());
    g7231WeightedSynthesisFilter(weighting.data(), speech.data(), shift, output, memory.data());
    // Only the outputs are copied back, as the inputs are already in `synthesisMemory`.
    std::copy_n(&memory[kLpcOrder], kLpcOrder, poleMemory.begin());
}

/// Q13, without the synthesis filter's halving.
Subframe impulseResponseOf(const G7231EncoderState& state, const FilterChain& filters) {
    // The zeros in front are the past that the harmonic filter reads at its lag: before the
    // impulse there was no signal.
    std::array<int16_t, kHistorySamples + kSubframeSamples> weighted{};
    FilterMemory synthesisMemory{};
    FilterMemory poleMemory{};
    synthesizeWeighted(filters.synthesis, filters.weighting, state.unitImpulse.data(), 1, &weighted[kHistorySamples],
                       synthesisMemory, poleMemory);
    Subframe response;
    g7231HarmonicFilter(-filters.harmonic.gain, filters.harmonic.lag, &weighted[kHistorySamples], response.data(),
                        kSubframeSamples);
    return response;
}

/// What the filters put out from their memories alone need not be coded.
void subtractRinging(G7231EncoderState& state, const FilterChain& filters, Subframe& target) {
    // The ringing is written right behind the 145 past samples, so that the harmonic filter finds
    // the real history at negative indices. The history itself stays unchanged.
    int16_t* ringing = &state.prevError[kHistorySamples];
    // Copies, because the real memories may move on only once the excitation is known.
    FilterMemory synthesisMemory = state.synthesisMemory;
    FilterMemory poleMemory = state.ringPoleMemory;
    synthesizeWeighted(filters.synthesis, filters.weighting, state.zeroSignal.data(), 0, ringing, synthesisMemory,
                       poleMemory);
    g7231SubtractHarmonicFilter(-filters.harmonic.gain, filters.harmonic.lag, ringing, target.data());
}

void searchAdaptiveCodebook(const G7231EncoderState& state, const Subframe& target, const Subframe& impulseResponse,
                            SineFlag sineFlag, int subframe, G7231FrameParams& params) {
    // An even subframe's lag replaces the open-loop lag, so its neighbours must be lags that a frame can carry.
    const bool even = subframe % 2 == 0;
    // The two subframes of a pair share this lag, so the odd one searches around what the even one
    // found, and must come second.
    int16_t& lag = params.openLoopLag[subframe / 2];
    int16_t& offset = params.lagOffset[subframe];
    if (even)
        lag = std::clamp<int16_t>(lag, kMinLag + 1, kMaxCodedLag - 1);
    g7231AdaptiveCodebookSearch(lag, target.data(), impulseResponse.data(), state.prevExcitation.data(),
                                state.tamingError.data(), &offset, &params.adaptiveGainIndex[subframe], subframe,
                                sineFlag, rateCodeOf(params.rate));
    // The offset is folded into the lag. If the even subframe settles one below 50, the pair's lag
    // becomes 49 and its own offset the central one.
    if (even) {
        lag = centreLag(lag, offset);
        offset = kCentreOffset;
    }
}

/// The fixed vector replaces the target.
void g7231FixedCodebookSearch(G7231EncoderState& state, G7231FrameParams& params, int subframe, Subframe& target,
                              const Subframe& impulseResponse) {
    // Either search reads the target and overwrites it with the chosen pulses; the multipulse
    // search gets it as both input and output.
    if (params.rate == Rate::Kbit5k3)
        searchAcelp(params, subframe, target, impulseResponse, state.acelpThreshold);
    else
        g7231MultipulseSearch(params.lagOf(subframe), impulseResponse.data(), target.data(), target.data(),
                              &params.grid[subframe], &params.pulseTrain[subframe], &params.fixedGainIndex[subframe],
                              &params.signs[subframe], &params.positions[subframe], subframe);
}

} // namespace

void encodeSubframe(G7231EncoderState& state, const FilterChain& filters, Subframe& target, SineFlag sineFlag,
                    int subframe, G7231FrameParams& params) {
    const Subframe impulseResponse = impulseResponseOf(state, filters);
    subtractRinging(state, filters, target);

    searchAdaptiveCodebook(state, target, impulseResponse, sineFlag, subframe, params);
    Subframe adaptive;
    // The vector is rebuilt from the coded indices, and from the history before it moves on below.
    decodeAdaptiveVector(params, subframe, state.prevExcitation.data(), adaptive.data());
    g7231UpdateTarget(adaptive, impulseResponse, target);
    g7231FixedCodebookSearch(state, params, subframe, target, impulseResponse);

    int16_t* excitation = advanceHistory(state.prevExcitation.data());
    // By now `target` holds the fixed vector.
    mixExcitation(target, adaptive, excitation);
    updateMemories(state, filters.synthesis, filters.weighting, excitation, subframe, params);
}

void updateMemories(G7231EncoderState& state, const SynthesisFilter& synthesis, const PoleZeroFilter& weighting,
                    const int16_t* excitation, int subframe, const G7231FrameParams& params) {
    g7231UpdateTamingError(state.tamingError, params.adaptiveGainIndex[subframe], params.lagOf(subframe),
                           params.lagOffset[subframe], params.rate);
    // The same filters as for the ringing, but with the state's own memories, and with the output
    // entering the history for good.
    synthesizeWeighted(synthesis, weighting, excitation, 0, advanceHistory(state.prevError.data()),
                       state.synthesisMemory, state.ringPoleMemory);
    // The weighting filter's past inputs are the synthesis filter's past outputs.
    state.ringZeroMemory = state.synthesisMemory;
}

} // namespace vek::g7231
