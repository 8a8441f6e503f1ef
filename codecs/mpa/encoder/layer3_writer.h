// The Layer III bitstream: ISO/IEC 11172-3 clause 2.4.1.7, and its form in ISO/IEC 13818-3.
#pragma once

#include "codecs/mpa/encoder/layer3_huffman.h"
#include "codecs/mpa/encoder/layer3_queue.h"

#include <span>

namespace vek::mpa::encoder {

/// Writes a frame of quantized granules into the queue, and returns how many bytes the queue passed on to `out`.
int mpaL3WriteFrame(const MpaFrameHeader& header, std::span<const Granule> granules, const HuffmanTables& tables,
                    FrameQueue& queue, uint8_t* out);

} // namespace vek::mpa::encoder
