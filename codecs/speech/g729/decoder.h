// The decoder of ITU-T G.729 with Annexes A, B, D and E, in floating point.
//
// Allocate `g729DecoderStateSize` bytes and a work block, set the state's `scratch`, call `g729DecoderInit`, and then
// `g729DecodeFrame` every 10 ms. The frame type may change from one call to the next.
#pragma once

#include "codecs/speech/g729/adaptive_codebook.h"
#include "codecs/speech/g729/backward_lpc.h"
#include "codecs/speech/g729/codec_type.h"
#include "codecs/speech/g729/fast_postfilter.h"
#include "codecs/speech/g729/gain_decoder.h"
#include "codecs/speech/g729/high_pass.h"
#include "codecs/speech/g729/phase_dispersion.h"
#include "codecs/speech/g729/pitch_lag.h"

namespace vek {

/// The start of a decoder's block. The post-filter of its codec type follows it there.
struct G729DecoderState {
    CodecStateHeader header;
    uint32_t reserved;
    int32_t type;
    CodecScratch scratch;

    G729FrameType previousFrameType; ///< For an erased frame, the type as which it was concealed.
    g729::LpcMode previousLpcMode;
    bool previousErased;

    // The forward filter.
    g729::LsfPredictorMemory lsfPredictorMemory;
    g729::Lsp previousLsp;
    g729::Lsf previousLsf;  ///< Of the last good frame, for an erased one to repeat.
    int32_t previousMaMode; ///< That frame's predictor.

    // The backward filter.
    g729::BackwardAnalysisState backwardAnalysis;
    g729::LpFilter previousFilter;        ///< Of the last subframe, whatever its kind.
    float interpolationGain;              ///< The weight of that one in the next backward filter.
    g729::LpFilter erasureBackwardFilter; ///< As it was when the last erasure began.
    float backwardBlend;                  ///< The weight of that one, which falls from 1 after the erasure.
    g729::LpcModeCounters lpcModeCounters;

    // The excitation.
    g729::ExcitationBuffer excitation;
    float sharpGain;
    g729::GainPredictorMemory pastQuantizedEnergies;
    g729::G729PhaseDispersionState phaseDispersion;

    // What stands in for an erased frame's excitation.
    g729::PitchLag previousLag;
    g729::LagTracker lagTracker;
    g729::GainConcealment gainConcealment;
    uint16_t erasureSeed;
    int32_t voicing; ///< The post-filter's verdict on the last frame; 0 is unvoiced.
    int32_t previousVoicing;

    // Comfort noise.
    uint16_t cngSeed;
    float lastExcitationEnergy; ///< Of the last good frame. It gives the level when the first SID frame is lost.
    float sidGain;
    float cngGain;
    g729::Lsp sidLsp;

    // From the excitation to the output.
    g729::FilterMemory synthesisMemory;
    g729::SynthesisHistory synthesisHistory;
    g729::G729PostfilterState* postfilter;     ///< Null in the reduced decoder.
    g729::FastPostfilterState* fastPostfilter; ///< Null in the others.
    g729::HighPassFilter highPass;
};

/// Writes `size` only on success.
CodecStatus g729DecoderStateSize(int32_t type, uint32_t* size);

/// Starts a stream, or starts it again. The state keeps its work block.
CodecStatus g729DecoderInit(G729DecoderState* state, int32_t type);

/// A state and its work block, initialised. `type` must be a codec type.
inline OwnedState<G729DecoderState> makeG729DecoderState(int32_t type = kG729FullCodec) {
    OwnedState<G729DecoderState> state(g729StateBytes(g729DecoderStateSize, type), kG729WorkBlockBytes);
    g729DecoderInit(state.get(), type);
    return state;
}

/// Decodes a frame of the given `G729FrameType` into 80 samples. `frame` must not be null even if the type has no
/// bytes. The reduced decoder refuses an 11.8 kbit/s frame with backward LPC as CODEC_STATUS_BAD_ARGUMENT.
CodecStatus g729DecodeFrame(const uint8_t* frame, G729DecoderState* state, int32_t frameType, int16_t* pcm);

} // namespace vek
