/*
 * Translates between the 32-bit header word and its fields, and derives rates and sizes from the
 * fields by table lookup and integer arithmetic. The lookups do not check their indexes, so a
 * header from `unpack` has to pass `valid` before its rates or sizes are asked for. A writer goes
 * the other way: it finds the index of a bit rate, fills in the fields and has them packed.
 */
#include "codecs/mpa/common/frame_header.h"

#include <algorithm>
#include <array>

namespace vek {
namespace {

// clang-format off
/// In kbit/s: Layers I to III of MPEG-2, then of MPEG-1.
constexpr std::array<std::array<int16_t, mpa::kBitrateIndices>, 6> kBitrates{{
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
}};
// clang-format on

constexpr std::array<int, mpa::kSampleRates> kRates{22050, 24000, 16000, 44100, 48000, 32000, 11025, 12000, 8000};

constexpr int kReservedSamplingIndex = 3;
constexpr int kReservedEmphasis = 2;

// MPEG-1 Layer III is row 3 * 1 + 3 - 1 = 5. The reserved layer 4 would take a row of MPEG-1 when
// `id` is 0, and run past the table when it is 1.
const auto& bitratesOf(int id, int layer) {
    return kBitrates[3 * id + layer - 1];
}

} // namespace

// The stream numbers the layers downwards (code 3 is Layer I, code 1 is Layer III) and clears the
// protection bit when a CRC word follows. Both are turned round here, and back again in `pack`.
MpaFrameHeader MpaFrameHeader::unpack(uint32_t word) {
    const auto field = [word](int lowest, int width) {
        return static_cast<int32_t>(word >> lowest) & ((1 << width) - 1);
    };
    return {.id = field(19, 1),
            .layer = 4 - field(17, 2),
            .protection = 1 - field(16, 1),
            .bitrateIndex = field(12, 4),
            .samplingIndex = field(10, 2),
            .padding = field(9, 1),
            .privateBit = field(8, 1),
            .mode = static_cast<MpaChannelMode>(field(6, 2)),
            .modeExtension = field(4, 2),
            .copyright = field(3, 1),
            .original = field(2, 1),
            .emphasis = field(0, 2),
            .mpeg25 = field(20, 1) == 0};
}

// The fields are not masked, so a value too wide for its place would spill into its neighbours.
uint32_t MpaFrameHeader::pack() const {
    return mpa::kSyncBits | (mpeg25 ? 0 : 1) << 20 | id << 19 | (4 - layer) << 17 | (1 - protection) << 16 |
           bitrateIndex << 12 | samplingIndex << 10 | padding << 9 | privateBit << 8 | mode << 6 | modeExtension << 4 |
           copyright << 3 | original << 2 | emphasis;
}

bool MpaFrameHeader::valid() const {
    return layer >= 1 && layer <= 3 && !(mpeg25 && id == 1) && bitrateIndex < mpa::kBitrateIndices &&
           samplingIndex != kReservedSamplingIndex && emphasis != kReservedEmphasis;
}

// A sampling index of 3 would read the first rate of the next group, or past the table for
// MPEG-2.5.
int MpaFrameHeader::sampleRate() const {
    return kRates[rateIndex()];
}

int MpaFrameHeader::bitrate() const {
    return bitratesOf(id, layer)[bitrateIndex];
}

int MpaFrameHeader::frameSamples() const {
    switch (layer) {
    case 1:
        return mpa::kLayer1Slots * mpa::kSubbands;
    case 2:
        return mpa::kMaxFrameSamples;
    case 3:
        return granules() * mpa::kGranuleLines;
    default:
        return 0;
    }
}

int MpaFrameHeader::frameBytes() const {
    const int bytesPerSecond = bitrate() * 1000 / 8;
    // The division comes after the product and drops the fraction of a unit: 1152 samples at 128
    // kbit/s and 44100 Hz give 1152 * 16000 / 44100 = 417 bytes, or 418 with padding. In free
    // format the bit rate is 0 and only the padding is left.
    return (frameSamples() / unitBytes() * bytesPerSecond / sampleRate() + padding) * unitBytes();
}

int MpaFrameHeader::sideInfoBytes() const {
    if (id == 1)
        return channels() == 1 ? 17 : 32;
    return channels() == 1 ? 9 : 17;
}

bool mpaFindBitrateIndex(int kbps, int id, int layer, int channels, int32_t* index) {
    // A rate of 0 would otherwise match the free-format entry at index 0.
    if (kbps == 0 || (layer == 1 && kbps == 32) || (layer == 2 && channels == 1 && kbps > 192))
        return false;
    const auto& bitrates = bitratesOf(id, layer);
    const auto found = std::find(bitrates.begin(), bitrates.end(), kbps);
    // Only exact rates are found. On failure `*index` keeps its old value.
    if (found == bitrates.end())
        return false;
    *index = static_cast<int32_t>(found - bitrates.begin());
    return true;
}

void mpaWriteHeader(MpaBitWriter& writer, const MpaFrameHeader& header) {
    writer.write(header.pack(), 8 * mpa::kHeaderBytes);
    if (header.protection)
        writer.write(0, 8 * mpa::kCrcBytes);
}

} // namespace vek
