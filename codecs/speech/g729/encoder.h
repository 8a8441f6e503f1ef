// The encoder of ITU-T G.729 with Annexes A, B, D and E, in floating point.
//
// Allocate `g729EncoderStateSize` bytes and a work block, set the state's `scratch`, call `g729EncoderInit`, and then
// `g729EncodeFrame` every 10 ms. The mode may change from one call to the next. The codec delays speech by 40 samples.
#pragma once

#include "codecs/speech/g729/adaptive_codebook.h"
#include "codecs/speech/g729/codec_type.h"
#include "codecs/speech/g729/dtx.h"
#include "codecs/speech/g729/gain_decoder.h"
#include "codecs/speech/g729/high_pass.h"
#include "codecs/speech/g729/lpc_mode_decision.h"
#include "codecs/speech/g729/music_detection.h"
#include "codecs/speech/g729/open_loop_pitch.h"
#include "codecs/speech/g729/taming.h"
#include "codecs/speech/g729/weighting.h"

namespace vek {

enum G729Mode : int32_t {
    G729_MODE_8K = 0,
    G729_MODE_8K_FAST = 1, ///< The same frames, from the simpler searches of Annex A.
    G729_MODE_6K4 = 2,
    G729_MODE_11K8 = 3,
};

struct G729EncoderState {
    CodecStateHeader header;
    uint32_t vadEnabled; ///< Set it to 1 after init, and frames without speech become SID frames or nothing.
    int32_t type;
    CodecScratch scratch;

    int16_t frameCounter; ///< After 32767 it goes on at 256, beyond the frames in which the detectors learn.
    g729::HighPassFilter highPass;
    g729::SpeechBuffer speechBuffer;

    // The forward filter.
    g729::LpFilter previousForwardLpc; ///< The last stable solution.
    std::array<float, 2> previousReflection;
    g729::Lsp previousLsp;
    g729::Lsp previousQuantizedLsp;
    g729::LsfPredictorMemory lsfPredictorMemory;

    // The backward filter.
    g729::LpcMode previousLpcMode;
    g729::BackwardAnalysisState backwardAnalysis;
    g729::LpFilter previousFilter; ///< Of the last subframe, whatever its kind.
    float interpolationGain;       ///< The weight of that one in the next backward filter.
    g729::LpcModeStatistics lpcModeStatistics;

    // The weighted domain, in which the searches measure their error.
    g729::WeightingAdaptation weighting;
    g729::WeightedSpeech weightedSpeech;
    g729::FilterMemory weightedSpeechFilterMemory;
    g729::FilterMemory errorMemory;        ///< The speech less the synthesis.
    g729::FilterMemory targetFilterMemory; ///< That error, weighted.

    // What the decoder will have.
    g729::ExcitationBuffer excitation;
    float sharpGain;
    g729::GainPredictorMemory pastQuantizedEnergies;
    g729::FilterMemory synthesisMemory;
    g729::SynthesisHistory synthesisHistory;
    uint16_t cngSeed;

    g729::TamingErrors tamingErrors;
    int32_t acelpExtra;

    // Silence compression.
    std::array<bool, 2> previousVadDecisions; ///< Newest first; true is speech.
    g729::G729VadState vad;
    g729::G729DtxState dtx;
    g729::G729MusicState music;
    g729::PitchHistory pitchHistory;
};

/// 0 for 6.4 kbit/s, 1 for 8 and 2 for 11.8; -1 for what is not a `G729Mode`.
constexpr int32_t g729ModeToRate(int32_t mode) {
    constexpr std::array kRates{1, 1, 0, 2};
    return mode >= G729_MODE_8K && mode <= G729_MODE_11K8 ? kRates[mode] : -1;
}

/// Writes `size` only on success.
CodecStatus g729EncoderStateSize(int32_t type, uint32_t* size);

/// Starts a stream, or starts it again. The state keeps its work block.
CodecStatus g729EncoderInit(G729EncoderState* state, int32_t type);

/// A state and its work block, initialised. `type` must be a codec type.
inline OwnedState<G729EncoderState> makeG729EncoderState(int32_t type = kG729FullCodec) {
    OwnedState<G729EncoderState> state(g729StateBytes(g729EncoderStateSize, type), kG729WorkBlockBytes);
    g729EncoderInit(state.get(), type);
    return state;
}

/// Encodes 80 samples in a `G729Mode`. Reports the `G729FrameType`, and writes `g729FrameBytes` of that type to `out`.
CodecStatus g729EncodeFrame(const int16_t* pcm, G729EncoderState* state, uint8_t* out, int32_t mode,
                            int32_t* frameType);

} // namespace vek
