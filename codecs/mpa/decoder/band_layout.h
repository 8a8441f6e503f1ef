// The scale-factor bands of a granule as one list, whatever its kind of block.
#pragma once

#include "codecs/mpa/common/band_tables.h"
#include "codecs/mpa/decoder/side_info.h"
#include "dsp/simd.h"

#include <array>
#include <cstdint>

namespace vek::mpa::decoder {

inline constexpr int kMaxListedBands = kShortWindows * kShortBands;

/// In the order of the stream: the long bands, then each short band once for every window.
struct BandLayout {
    int count;
    int longBands;
    int firstShortBand;
    std::array<int16_t, kMaxListedBands + 1> starts;

    int window(int band) const { return (band - longBands) % kShortWindows; }

    /// The highest long band, or the highest short band of each window, has no scale factor.
    int codedBands() const { return count - (count == longBands ? 1 : kShortWindows); }

    /// How many bands begin below the line.
    int bandsBelow(int line) const;
};

const BandLayout& bandLayout(const MpaFrameHeader& header, BlockKind kind);

/// The 576 lines of one channel of one granule, on the 16-bit scale.
struct Spectrum {
    alignas(F32x8) std::array<float, kGranuleLines> lines;
    int nonzeroLines; ///< All lines from here on are zero; the stages save their work on those.
};

} // namespace vek::mpa::decoder
