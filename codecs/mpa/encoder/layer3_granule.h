// What the stages of the Layer III encoder hand to one another.
#pragma once

#include "codecs/mpa/common/band_tables.h"
#include "codecs/mpa/common/block_windows.h"
#include "codecs/mpa/encoder/line_runs.h"

#include <array>
#include <cstdint>
#include <span>

namespace vek::mpa::encoder {

inline constexpr int kMaxGranules = 2;
inline constexpr int kShortWindowLines = kGranuleLines / kShortWindows;

/// In a short granule each window of a scale-factor band counts as a band of its own, at 3 * band + window.
inline constexpr int kMaxBands = kShortBands * kShortWindows;

template <class Value>
using PerBand = std::array<Value, kMaxBands>;

/// The subband samples of one channel, slot by slot: the last granule, the one being coded, and the next.
using SubbandHistory = std::span<const float, size_t{3} * kGranuleLines>;

using GranuleLines = PaddedLines<kGranuleLines>;

/// The bands of a long or of a short granule that lie within the stream's bandwidth.
struct GranuleBands {
    int count;
    int lineLimit; ///< The lines from here on are zero.
    std::array<int, kMaxBands + 1> starts;
    PerBand<float> noiseRatios; ///< The most noise that a band should have, as a share of its energy.

    LineRun lines(int band) const { return {starts[band], starts[band + 1]}; }
    int width(int band) const { return lines(band).width(); }

    /// Where a band of a short granule lies within its own window.
    LineRun linesInWindow(int band) const {
        const int begin = starts[band - band % kShortWindows] / kShortWindows;
        return {begin, begin + width(band)};
    }
};

enum class BandFlag {
    Free,     ///< Its threshold may rise as far as its noise ratio allows.
    Fixed,    ///< Its threshold has reached that limit.
    Excluded, ///< It has no such limit.
};

inline constexpr int kNoAttack = -1;

/// The perceptual entropy (PE) of a band is its width times log10(energy / threshold). This stands for one that is
/// masked.
inline constexpr float kMaskedPe = -1;

/// How much noise the bands of one channel of a granule can hide.
struct BandDescriptor {
    PerBand<float> thresholds;
    PerBand<float> energies;
    PerBand<float> logEnergies;
    PerBand<float> pe;
    PerBand<BandFlag> flags;
    bool bandsRemoved; ///< The budget was so tight that audible bands were given up.
};

/// Scale factors are sent in four partitions, each with a field width of its own.
inline constexpr int kScaleFactorPartitions = 4;
inline constexpr int kBigValueRegions = 3;

/// The side information and the scale factors of one channel of a granule.
struct GranuleCoding {
    int part2Length;  ///< The bits of the scale factors.
    int part23Length; ///< Those, and the bits of the Huffman codes.
    int globalGain;
    int scalefacCompress;
    bool preflag;
    int scalefacScale;
    PerBand<uint8_t> scaleFactors;
    std::array<int, kScaleFactorPartitions> slen;

    int bigValues; ///< In pairs.
    int count1;    ///< In quadruples.
    int region0Count;
    int region1Count;
    std::array<LineRun, kBigValueRegions> regions;
    std::array<int, kBigValueRegions> tableSelect;
    int count1TableSelect;
};

struct GranuleChannel {
    alignas(F32x8) GranuleLines xr;
    alignas(F32x8) std::array<int16_t, kGranuleLines> quantized; ///< Magnitudes.
    BlockType blockType;
    int attackWindow;
    const GranuleBands* bands;
    BandDescriptor descriptor;
    GranuleCoding coding;

    bool isShort() const { return blockType == BLOCK_SHORT; }

    /// How many scale factors each partition holds. MPEG-1 divides them as the first row of MPEG-2 does.
    const std::array<uint8_t, kScaleFactorPartitions>& partitionSizes() const {
        return kLsfPartitionSizes[0][isShort()];
    }
};

struct Granule {
    std::array<GranuleChannel, kMaxBaseChannels> storage;
    int channelCount;

    /// Middle and side were chosen for this frame, so the two channels meet their target together.
    bool joint;
    PerBand<bool> msBandChoice; ///< Where middle and side need less than left and right.

    std::span<GranuleChannel> channels() { return std::span(storage).first(channelCount); }
    std::span<const GranuleChannel> channels() const { return std::span(storage).first(channelCount); }
};

} // namespace vek::mpa::encoder
