// Layer III: the quantization of one channel of a granule.
#pragma once

#include "codecs/mpa/encoder/layer3_granule.h"
#include "codecs/mpa/encoder/layer3_huffman.h"

namespace vek::mpa::encoder {

struct BitLimits {
    int least; ///< Bits below this would only be lost, so they might as well be spent.
    int most;  ///< Never exceeded; not negative.
};

/// Shapes the noise after the channel's thresholds, then moves it up or down as a whole until the bits lie within
/// `limits`. Fills the quantized lines and the coding, and returns the PE that was achieved.
float mpaL3QuantizeChannel(GranuleChannel& channel, BitLimits limits, const HuffmanTables& tables, int id);

} // namespace vek::mpa::encoder
