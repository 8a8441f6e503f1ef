// ITU-T G.723.1: 8 kHz speech in frames of 240 samples at 6.3 and 5.3 kbit/s, with the silence compression of Annex A.
//
// A state serves one stream. Give it a work block as codecs/speech/codec_state.h describes, call its init, and then the
// frame function once every 30 ms. The arithmetic is fixed point throughout, so the output is the same everywhere.
#pragma once

#include "codecs/speech/g7231/dimensions.h"
#include "codecs/speech/owned_state.h"

namespace vek {

// What a caller allocates.
inline constexpr uint32_t kG7231EncoderStateBytes = 1988;
inline constexpr uint32_t kG7231DecoderStateBytes = 456;
inline constexpr size_t kG7231WorkBlockBytes = 5160;

/// The two low bits of a frame's first byte.
enum G7231FrameType : uint8_t {
    G7231_FRAME_6K3 = 0,
    G7231_FRAME_5K3 = 1,
    G7231_FRAME_SID = 2,  ///< Describes the background noise.
    G7231_FRAME_NONE = 3, ///< Untransmitted: the background noise goes on.
};

inline constexpr size_t kG7231MaxFrameBytes = 24;

/// The length of the frame that begins with `firstByte`.
constexpr size_t g7231FrameBytes(uint8_t firstByte) {
    return std::array<size_t, 4>{kG7231MaxFrameBytes, 20, 4, 1}[firstByte & 3];
}

// Bits of a state's `options`, which the caller may change after init.
inline constexpr uint32_t kG7231VoiceDetection = 1; ///< Encoder, off at first: pauses become SID and empty frames.
inline constexpr uint32_t kG7231HighPass = 2;       ///< Encoder, on at first: removes DC from the input.
inline constexpr uint32_t kG7231Postfilters = 1;    ///< Decoder, on at first.

/// The bit of a decoder's `flags` that is set while the speech is at 5.3 kbit/s. The encoder clears its own.
inline constexpr uint32_t kG7231LowRate = 1;

struct G7231VadState {
    int32_t prevEnergy;
    int32_t noiseLevel;
    int16_t hangoverCount; ///< Frames that still count as voice after the level has fallen.
    int16_t voiceCount;    ///< Rises with each loud frame and falls with each quiet one, 0..3.
    int32_t adaptCount;    ///< The noise estimate may rise only while this is 0.
    std::array<int16_t, 4> lags;
};

struct G7231EncoderState {
    CodecStateHeader header;
    uint32_t options;
    uint32_t flags;
    g7231::Subframe zeroSignal;  ///< Constant: the excitation that lets the filters ring.
    g7231::Subframe unitImpulse; ///< Constant, Q13.
    g7231::History prevWeightedSpeech;

    /// The past of the weighted synthesis signal, and room for the ringing that follows it.
    std::array<int16_t, g7231::kHistorySamples + g7231::kSubframeSamples> prevError;
    g7231::History prevExcitation;
    std::array<int16_t, g7231::kHalfFrameSamples> prevSpeech;
    g7231::PoleZeroMemory weightingMemory;
    g7231::FilterMemory ringZeroMemory; ///< The weighting filter's past inputs: `synthesisMemory` again.
    g7231::FilterMemory ringPoleMemory;
    g7231::FilterMemory synthesisMemory;
    std::array<int16_t, 2> prevOpenLoopLags;
    g7231::Lsp prevLsp;

    int16_t cngEnergyCount; ///< Valid entries of `cngEnergy`.
    int16_t cngLastGainIndex;
    g7231::Lsp cngSidLsp;
    int16_t cngSeed;
    int16_t cngGain;
    g7231::Lpc cngSidLpc;
    int16_t cngSidLpcShift;                                ///< The scale of `cngSidCorrelation`.
    int16_t acelpThreshold;                                ///< Trials that the 5.3 kbit/s search has saved up.
    std::array<int16_t, 1 + g7231::kLpcOrder> vadNoiseLpc; ///< The inverse filter of the background noise, Q13.
    int16_t sineDetector;                                  ///< One bit a subframe: it looked like a pure tone.
    int16_t cngSidGain;
    g7231::Autocorrelation cngSidCorrelation; ///< Of the coefficients of `cngSidLpc`.
    g7231::FrameKind cngPrevFrameKind;
    std::array<g7231::Autocorrelation, 4> cngAutocorrelation; ///< Of the last frames, newest first.
    std::array<int16_t, 4> cngAutocorrelationShift;
    std::array<int16_t, 3> cngEnergy; ///< Residual energies, newest first.

    std::array<int32_t, 5> tamingError;    ///< How far a decoder's error may have grown, per 30 samples of the past.
    std::array<int32_t, 2> highPassMemory; ///< The last input sample, and the accumulator.
    uint32_t vadAdaptCount;
    int16_t cngPulseMode; ///< 0, the only mode: the pulses of comfort noise are drawn at random.
    CodecScratch scratch;
    G7231VadState vad;
};

struct G7231DecoderState {
    CodecStateHeader header;
    uint32_t options;
    uint32_t flags;
    g7231::History excitationHistory;
    g7231::PoleZeroMemory postfilterMemory;
    g7231::Lsp prevLsp;
    int16_t erasureCount; ///< Speech frames erased in a row, 0..3.
    int16_t concealmentGain;
    g7231::FilterMemory synthesisMemory;
    int16_t concealmentLag; ///< 0 when the last good frame was unvoiced.
    int16_t concealmentSeed;
    g7231::Lsp sidLsp; ///< Of the last good speech frame or SID frame.
    int16_t postfilterTilt;
    int16_t postfilterGain; ///< Q12.
    int16_t cngGain;        ///< After a good speech frame: the shift under which `sidGain` was measured.
    g7231::FrameKind prevFrameKind;
    int16_t sidGain; ///< After a good speech frame: the energy of its excitation.
    int16_t cngSeed;
    int16_t cngPulseMode; ///< As in the encoder.
    CodecScratch scratch;
};

static_assert(sizeof(G7231EncoderState) <= kG7231EncoderStateBytes);
static_assert(sizeof(G7231DecoderState) <= kG7231DecoderStateBytes);

/// Starts a stream. Of what the state held, only the address of the work block is kept.
CodecStatus g7231EncoderInit(G7231EncoderState* state);
CodecStatus g7231DecoderInit(G7231DecoderState* state);

/// A state and its work block, initialised.
inline OwnedState<G7231EncoderState> makeG7231EncoderState() {
    OwnedState<G7231EncoderState> state(kG7231EncoderStateBytes, kG7231WorkBlockBytes);
    g7231EncoderInit(state.get());
    return state;
}

inline OwnedState<G7231DecoderState> makeG7231DecoderState() {
    OwnedState<G7231DecoderState> state(kG7231DecoderStateBytes, kG7231WorkBlockBytes);
    g7231DecoderInit(state.get());
    return state;
}

/// Codes 240 samples, 60 samples late, into a 6.3 kbit/s frame; with voice detection the frame may be a shorter one.
CodecStatus g7231EncodeFrame(G7231EncoderState* state, const int16_t* pcm, uint8_t* frame);

/// Decodes a whole frame of any type into 240 samples. When `erased` is not 0, or the frame holds a code that no
/// encoder sends, the samples conceal its loss; an erased frame is not read.
CodecStatus g7231DecodeFrame(int16_t* pcm, int16_t erased, G7231DecoderState* state, const uint8_t* frame);

} // namespace vek
