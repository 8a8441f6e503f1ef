// The MPEG audio encoder: Layers I, II and III of MPEG-1 and MPEG-2, and the multichannel extension of Layer II.
//
// All its state lies in one block of the caller's, which needs no alignment but must not move. Every frame has a CRC
// word, and none is padded. Input at 8000, 11025 and 12000 Hz is coded at twice its rate.
#pragma once

#include "codecs/mpa/encoder/stream_setup.h"

namespace vek {

/// Checks the parameters, which `MpaEncoderParameters` describes, and starts a stream in `block` unless that is null.
/// The size that the block must have goes to `blockSize` unless that is null.
///
/// MPA_STATUS_BAD_LAYER: Layer I or III with other than 1 or 2 channels. MPA_STATUS_BAD_PARAMETER: any other refusal.
MpaStatus mpaEncoderInit(int32_t sampleRate, void* block, int32_t channels, int32_t layer, int32_t kbitPerSecond,
                         int32_t vbr, MpaStereoMode stereoMode, int32_t* blockSize);

/// The stream that an initialised block writes.
const MpaStreamSetup& mpaEncoderStream(const void* block);

/// Codes `frameSamples` interleaved samples of each input channel. `out` must hold `outputRoom` bytes.
///
/// Layers I and II give one frame a call. Layer III holds frames back for its bit reservoir, and later gives several
/// at once. Its stream is complete only after calls with a null `pcm`, up to MPA_STATUS_END_OF_STREAM.
MpaStatus mpaEncodeFrame(uint8_t* out, const int16_t* pcm, int32_t* outBytes, void* block);

/// Gives the samples of each channel that one call takes.
MpaStatus mpaEncoderGetFrameSamples(int32_t upsamplingShift, int32_t* samples, int32_t id, int32_t layer);

/// By how many samples, at the rate of the input and rounded up, the decoded signal lags the input.
int32_t mpaEncoderDelay(const MpaStreamSetup& stream);

} // namespace vek
