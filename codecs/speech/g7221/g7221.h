// ITU-T G.722.1 in 16-bit fixed point, at 16 kHz and, as in its Annex C, at 32 kHz.
//
// A frame is 20 ms: 320 samples and 14 regions, or 640 samples and 28 regions. Its code is a run of 16-bit words, each
// filled from the top, of bit rate / 50 bits in all. The functions check none of their arguments, and return 0.
#pragma once

#include "codecs/speech/g7221/bit_reader.h"
#include "codecs/speech/g7221/dimensions.h"

namespace vek {

/// There is no init function: a zeroed state starts a stream.
struct G7221EncoderState {
    uint32_t reserved;
    g7221::FrameValues history; ///< The samples of the previous frame.
};

struct G7221DecoderState {
    uint32_t reserved;
    int16_t previousScaleShift;
    g7221::FrameValues previousCoefficients; ///< Of the last good frame, until a bad one has played them.
    std::array<int16_t, g7221::kMaxFrameSamples / 2> overlapSamples;
    g7221::NoiseSeeds noiseSeeds;
    G7221BitReader bitReader; ///< Meaningful only during a frame.
};

/// Writes bitsPerFrame / 16 words. The decoded signal is one frame late.
int32_t g7221EncodeFrame(const int16_t* pcm, int32_t frameSamples, G7221EncoderState* state, int32_t bitsPerFrame,
                         int32_t regions, uint16_t* codeWords);

int32_t g7221DecoderInit(G7221DecoderState* state);

/// Reads only the words that hold the `bitCount` bits. A frame that is flagged as lost, or proves damaged, repeats the
/// last good one; further such frames are silent.
int32_t g7221DecodeFrame(const uint16_t* codeWords, G7221DecoderState* state, int32_t frameErrorFlag, int32_t bitCount,
                         int32_t frameSamples, int32_t regions, int16_t* pcm);

} // namespace vek
