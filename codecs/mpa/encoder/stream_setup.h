// From the caller's parameters to the stream that is written.
#pragma once

#include "codecs/mpa/common/frame_header.h"
#include "codecs/mpa/common/status.h"

#include <array>
#include <cstdint>

namespace vek {

enum MpaStereoMode : int32_t {
    MPA_STEREO_MODE_NONE = 0,
    MPA_STEREO_MODE_STEREO = 1,      ///< Left and right.
    MPA_STEREO_MODE_MIDDLE_SIDE = 2, ///< In every frame of Layer III; left and right in the other layers.

    /// Frame by frame: middle and side in Layer III, and intensity stereo in Layer II up to 48 kbit/s a channel.
    MPA_STEREO_MODE_JOINT = 3,
};

struct MpaEncoderParameters {
    int32_t sampleRate; ///< One of the nine rates of MPEG audio, 8000 to 48000 Hz.

    /// 1 or 2. Layer II also takes 3 (left, right, centre) and 5 (then left and right surround), and 4 and 6, which
    /// add the LFE to these.
    int32_t channels;
    int32_t layer;
    int32_t kbitPerSecond; ///< Of all channels together.
    int32_t vbr;           ///< 1 for a variable bit rate, which only Layer III has; else 0.
    MpaStereoMode stereoMode;
};

/// What stays the same from the first frame of a stream to the last.
struct MpaStreamSetup {
    MpaFrameHeader header; ///< A frame may change the bit rate and the mode.
    int32_t channels;      ///< Those that every decoder plays: 1 or 2.
    int32_t extensionChannels;
    bool lfe;
    bool vbr;
    MpaStereoMode stereoMode;
    int32_t upsamplingShift; ///< How many times the input rate is doubled.
    int32_t frameSamples;    ///< Of input, for each channel.
    int32_t frameLength;     ///< In bytes, at the configured bit rate.
    int32_t outputRoom;      ///< The most bytes that one call of the encoder writes.

    /// By bit-rate index. No frame is padded.
    std::array<int32_t, mpa::kBitrateIndices> frameLengths;

    /// Those that pass through the filter bank: all but the LFE.
    int codedChannels() const { return channels + extensionChannels; }
    int inputChannels() const { return codedChannels() + lfe; }
};

namespace mpa::encoder {

inline constexpr int kMaxInputChannels = kMaxChannelSlots + 1;

/// At a constant bit rate Layer III holds back no more bytes of the stream than this.
inline constexpr int kMaxQueuedBytes = 1024;

MpaStatus setUpStream(const MpaEncoderParameters& parameters, MpaStreamSetup& stream);

/// What main_data_begin can state.
inline int reservoirLimitOf(const MpaFrameHeader& header) {
    return header.id == 1 ? 511 : 255;
}

/// The header, the CRC word and the side information of a Layer III frame.
inline int sideBytesOf(const MpaFrameHeader& header) {
    return header.headerBytes() + header.sideInfoBytes();
}

/// The bandwidth that the bit rate of Layer I or II can afford.
int subbandsWorthCoding(const MpaStreamSetup& stream);

} // namespace mpa::encoder
} // namespace vek
