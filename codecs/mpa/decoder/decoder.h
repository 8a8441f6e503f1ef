// The decoder of MPEG-1, MPEG-2 and MPEG-2.5 audio, Layers I to III.
//
// A decoder lives in one block of the caller's, of any alignment, and needs no teardown. One block serves one stream
// and one thread at a time.
#pragma once

#include "codecs/mpa/common/dimensions.h"
#include "codecs/mpa/common/status.h"

#include <cstdint>

namespace vek {

/// The most samples that one call writes, over all channels.
inline constexpr int kMpaMaxDecodedSamples = mpa::kMaxBaseChannels * mpa::kMaxFrameSamples;

/// How the LFE channel is brought to the rate of the others.
enum MpaLfeMode : int32_t { MPA_LFE_INTERPOLATION = 0, MPA_LFE_ZERO_INSERTION = 1 };

/// Builds a decoder in `block` and gives the size that the block must have. Either pointer may be null.
MpaStatus mpaDecoderInit(void* block, int32_t lfeMode, int32_t* size);

/// Decodes the first frame of `input` that can be decoded into interleaved samples.
///
/// Whatever the status, `used` says how many bytes the caller must drop before the next call: a leading ID3v2 tag,
/// junk, the frame itself, and frames that were skipped because their CRC failed or their data lay before the start of
/// the stream. An incomplete frame is not used, nor are the last three bytes of an input without a header.
///
/// The first frame counts only when the start of a like header follows it. All later frames must have its version,
/// layer and sample rate.
MpaStatus mpaDecodeFrame(const uint8_t* input, int32_t length, int32_t* used, int16_t* pcm, void* block);

/// The channels of the last frame, also of one that had too many, and their bits of `MpaChannelMask`.
MpaStatus mpaDecoderGetChannelInfo(const void* block, int32_t* channels, int32_t* channelMask);

/// The samples in each channel of a frame; 0 before the first header.
MpaStatus mpaDecoderGetFrameSamples(const void* block, int32_t* samples);

} // namespace vek
