// The sizes that all layers of MPEG audio are built on.
#pragma once

namespace vek::mpa {

inline constexpr int kSubbands = 32;

// A time slot is one sample of each subband, or 32 samples of PCM.
inline constexpr int kLayer1Slots = 12;
inline constexpr int kGranuleSlots = 18;
inline constexpr int kMaxSlots = 36;

inline constexpr int kGranuleLines = kGranuleSlots * kSubbands;
inline constexpr int kMaxFrameSamples = kMaxSlots * kSubbands;

/// The channels of an ordinary frame, and those with the multichannel extension's but without the LFE.
inline constexpr int kMaxBaseChannels = 2;
inline constexpr int kMaxChannelSlots = 5;

/// The PCM value that is 1 in the subbands.
inline constexpr float kFullScale = 32768;

inline constexpr int kHeaderBytes = 4;
inline constexpr int kCrcBytes = 2;

} // namespace vek::mpa
