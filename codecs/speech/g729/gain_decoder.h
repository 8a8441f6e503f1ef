// The gains of a subframe, received or concealed: G.729 clauses 3.9.1, 4.1.5 and 4.4.
#pragma once

#include "codecs/speech/g729/frame_format.h"

namespace vek::g729 {

/// How far the last four code gains were from their predictions, in dB, newest first.
using GainPredictorMemory = std::array<float, 4>;

/// Where that memory starts, and the lowest to which erasures bring it.
inline constexpr float kQuietGainErrorDb = -14;

/// The code gain at which `fixedVector` would have the energy that the last subframes suggest.
float g729PredictGainEnergy(const Subframe& fixedVector, const GainPredictorMemory& memory);

/// The gains that a word stands for, given the prediction. Its correction enters `memory`.
Gains applyGainWord(int32_t word, G729FrameType type, float predictedGain, GainPredictorMemory& memory);

inline Gains g729DecodeGains(GainPredictorMemory& memory, int32_t word, const Subframe& fixedVector,
                             G729FrameType type) {
    return applyGainWord(word, type, g729PredictGainEnergy(fixedVector, memory), memory);
}

struct GainConcealment {
    Gains previousGains;
    float erasureAttenuation;      ///< 11.8 kbit/s only.
    int32_t erasedSubframeCount;   ///< Since the last good frame, as far as it matters.
    int32_t backwardSubframeCount; ///< In a row, as far as it matters.

    void noteGoodFrame();

    /// Every speech subframe is counted, before its gains are known.
    void noteSubframe(LpcMode lpcMode);

    /// The gains of an erased subframe. `memory` moves on with a lower level.
    Gains conceal(G729FrameType type, GainPredictorMemory& memory);
};

} // namespace vek::g729
