// The frames of the G.729 family: their types, their fields, and how these are packed.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek {

enum G729FrameType : int32_t {
    G729_FRAME_ERASED = -1, ///< Lost on the way. The decoder conceals it.
    G729_FRAME_NONE = 0,    ///< Not sent, because the background noise has not changed.
    G729_FRAME_SID = 1,     ///< A description of the background noise.
    G729_FRAME_6K4 = 2,
    G729_FRAME_8K = 3,
    G729_FRAME_11K8 = 4,
};

/// The bytes that a frame of a valid type takes.
constexpr size_t g729FrameBytes(int32_t frameType) {
    constexpr std::array<size_t, 6> kBytes{0, 0, 2, 8, 10, 15};
    return kBytes[frameType - G729_FRAME_ERASED];
}

} // namespace vek

namespace vek::g729 {

constexpr bool isSpeech(G729FrameType type) {
    return type >= G729_FRAME_6K4;
}

/// L0 to L3.
struct LspIndices {
    int32_t predictor;
    int32_t firstStage;
    int32_t lowerSecondStage;
    int32_t upperSecondStage;
};

struct SidIndices {
    int32_t predictor;
    int32_t firstStage;
    int32_t secondStage;
    int32_t energy;
};

/// A word for each track at 11.8 kbit/s. At the other rates, the positions and then the signs.
using PulseWords = std::array<int32_t, 5>;

struct SubframeParams {
    int32_t pitch;
    PulseWords pulses;
    int32_t gains;
};

/// The fields of a frame, each right-aligned in its word. Those that the frame's type lacks are 0.
struct G729FrameParams {
    bool erased; ///< Only the type and the LPC mode hold, and they are guesses.
    G729FrameType type;
    LpcMode lpcMode;
    bool parityError; ///< The first pitch word arrived damaged.
    LspIndices lsp;
    PerSubframe<SubframeParams> subframes;
    SidIndices sid;
};

/// The parity bit of the first pitch word of an 8 kbit/s frame.
int32_t g729PitchParity(int32_t pitchWord);

/// Reads `g729FrameBytes(type)` bytes. An 11.8 kbit/s frame whose two mode bits differ cannot be read, and is erased.
G729FrameParams unpackFrame(const uint8_t* bytes, G729FrameType type);

/// Writes `g729FrameBytes(params.type)` bytes.
void packFrame(const G729FrameParams& params, uint8_t* bytes);

} // namespace vek::g729
