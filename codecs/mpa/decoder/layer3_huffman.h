// The Huffman decoding of Layer III, ISO/IEC 11172-3 clause 2.4.3.4.6.
#pragma once

#include "codecs/mpa/decoder/band_layout.h"

namespace vek::mpa::decoder {

struct QuantizedLines {
    std::array<int16_t, kGranuleLines> values; ///< From `nonzeroLines` on they hold anything, and stand for zeros.
    int nonzeroLines;
};

/// Decodes one channel of a granule, whose bits end at the position `end`. False when a region that has lines names a
/// table that does not exist.
bool mpaL3DecodeHuffman(BitReader reader, size_t end, const MpaFrameHeader& header, const GranuleInfo& info,
                        QuantizedLines& lines);

} // namespace vek::mpa::decoder
