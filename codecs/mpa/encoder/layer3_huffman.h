// Layer III: the choice of Huffman tables for the quantized lines of a granule, their cost, and their codes.
#pragma once

#include "codecs/mpa/common/frame_header.h"
#include "codecs/mpa/common/huffman_codes.h"
#include "codecs/mpa/encoder/layer3_granule.h"

#include <array>
#include <span>

namespace vek::mpa::encoder {

struct HuffmanTables {
    static constexpr size_t kTableBytes = 48 << 10;

    std::span<const int16_t> longBandStarts;
    std::array<const void*, kPairTableCount> records; ///< In `space`; null for the tables that have no codes.
    std::array<uint8_t, kTableBytes> space;
};

/// The tables must not move afterwards.
void mpaL3InitHuffmanEncodeTables(HuffmanTables& tables, const MpaFrameHeader& header);

/// Divides the channel's quantized lines into regions and chooses the cheapest table for each. Sets and returns
/// `part23Length`, which includes the `part2Length` found in the coding.
int mpaL3CountBits(const HuffmanTables& tables, GranuleChannel& channel);

/// Writes the counted lines `position` bits into `mainData`, and returns the position behind them.
size_t mpaL3WriteHuffmanData(const HuffmanTables& tables, const GranuleChannel& channel, std::span<uint8_t> mainData,
                             size_t position);

} // namespace vek::mpa::encoder
