// The frame header of ISO/IEC 11172-3 clause 2.4.2.3, and all that follows from it.
#pragma once

#include "codecs/mpa/common/dimensions.h"
#include "dsp/bit_stream.h"

#include <cstdint>

namespace vek {

using MpaBitReader = BitReader;
using MpaBitWriter = BitWriter;

/// A reader that stands `position` bits into `bytes`.
inline MpaBitReader mpaBitReaderInit(std::span<const uint8_t> bytes, size_t position) {
    MpaBitReader reader(bytes);
    reader.seek(position);
    return reader;
}

enum MpaChannelMode : int32_t {
    MPA_MODE_STEREO = 0,
    MPA_MODE_JOINT_STEREO = 1,
    MPA_MODE_DUAL_CHANNEL = 2,
    MPA_MODE_SINGLE_CHANNEL = 3,
};

/// The bits of `modeExtension` in Layer III.
enum MpaJointStereoTool : int32_t { MPA_JOINT_INTENSITY = 1, MPA_JOINT_MIDDLE_SIDE = 2 };

struct MpaFrameHeader {
    int32_t id = 0;           ///< 1 for MPEG-1; 0 for the low sampling frequencies of MPEG-2 and MPEG-2.5.
    int32_t layer = 0;        ///< 1 to 3; 4 is the reserved code.
    int32_t protection = 0;   ///< 1 when a CRC word follows the header.
    int32_t bitrateIndex = 0; ///< 0 is free format.
    int32_t samplingIndex = 0;
    int32_t padding = 0;
    int32_t privateBit = 0;
    MpaChannelMode mode = MPA_MODE_STEREO;
    int32_t modeExtension = 0;
    int32_t copyright = 0;
    int32_t original = 0;
    int32_t emphasis = 0;
    bool mpeg25 = false;

    /// The fields of the four bytes of a header, first byte on top. The sync bits are not looked at.
    static MpaFrameHeader unpack(uint32_t word);
    uint32_t pack() const;

    /// False when a field holds a reserved or forbidden value. The sizes and rates below need a valid header.
    bool valid() const;

    int channels() const { return mode == MPA_MODE_SINGLE_CHANNEL ? 1 : 2; }
    bool freeFormat() const { return bitrateIndex == 0; }

    /// 0 to 8: the three rates of MPEG-2, of MPEG-1 and of MPEG-2.5.
    int rateIndex() const { return 3 * (mpeg25 ? 2 : id) + samplingIndex; }
    int sampleRate() const;

    /// In kbit/s; 0 in free format.
    int bitrate() const;

    /// Per channel; 0 without a layer.
    int frameSamples() const;

    /// With the header and the padding. Free-format frames do not state their length.
    int frameBytes() const;

    /// Frames are whole numbers of these units, and padding adds one.
    int unitBytes() const { return layer == 1 ? 4 : 1; }

    /// The header and its CRC word.
    int headerBytes() const { return mpa::kHeaderBytes + protection * mpa::kCrcBytes; }

    /// Layers I and II: the first subband in which the two channels share their samples.
    int intensityBound() const { return mode == MPA_MODE_JOINT_STEREO ? 4 * modeExtension + 4 : mpa::kSubbands; }

    // Layer III.
    int granules() const { return id + 1; }
    int sideInfoBytes() const;
    bool uses(MpaJointStereoTool tool) const { return mode == MPA_MODE_JOINT_STEREO && (modeExtension & tool) != 0; }
};

/// Finds the index of a bit rate in kbit/s. Free format, Layer I at 32 and single-channel Layer II above 192 are
/// refused.
bool mpaFindBitrateIndex(int kbps, int id, int layer, int channels, int32_t* index);

/// Writes the header and, when it is protected, 16 zero bits that keep the place of the CRC word.
void mpaWriteHeader(MpaBitWriter& writer, const MpaFrameHeader& header);

namespace mpa {

inline constexpr int kBitrateIndices = 15;
inline constexpr int kSampleRates = 9;
inline constexpr uint32_t kSyncBits = 0xFFE00000;

} // namespace mpa
} // namespace vek
