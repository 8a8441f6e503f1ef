// The scale-factor bands of Layer III, and how their scale factors are coded.
#pragma once

#include "codecs/mpa/common/frame_header.h"

#include <array>
#include <cstdint>

namespace vek::mpa {

// The last band of either kind has no scale factor.
inline constexpr int kLongBands = 22;
inline constexpr int kShortBands = 13;

// clang-format off
/// The first line of each band, by `MpaFrameHeader::rateIndex`.
inline constexpr std::array<std::array<int16_t, kLongBands + 1>, kSampleRates> kLongBandStarts{{
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
}};

/// The same within one of the three windows of a short block.
inline constexpr std::array<std::array<int16_t, kShortBands + 1>, kSampleRates> kShortBandStarts{{
    {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
    {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
    {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192},
}};

/// What `preflag` adds to the scale factors of a long block.
inline constexpr std::array<uint8_t, kLongBands> kPreemphasis{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

/// MPEG-1: the first long band of each group that has one scfsi bit.
inline constexpr std::array<int, 5> kScfsiGroupStarts{0, 6, 11, 16, 21};

/// MPEG-1, by `scalefacCompress`: the bits of each scale factor of the lower bands, and of the upper bands.
inline constexpr std::array<uint8_t, 16> kSlen1{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
inline constexpr std::array<uint8_t, 16> kSlen2{0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

/// MPEG-2 (ISO/IEC 13818-3 clause 2.4.3.2): how many scale factors each of four partitions holds, by row and for long,
/// short and mixed blocks. Rows 3 to 5 are for the channel that carries intensity positions.
inline constexpr std::array<std::array<std::array<uint8_t, 4>, 3>, 6> kLsfPartitionSizes{{
    {{{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}}},
    {{{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}}},
    {{{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}},
    {{{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}}},
    {{{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}}},
    {{{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}}},
}};
// clang-format on

} // namespace vek::mpa
