// The second half of the Layer III hybrid filter bank, ISO/IEC 11172-3 clause C.1.5.3.3: from subbands to lines.
#pragma once

#include "codecs/mpa/encoder/layer3_bandwidth.h"

#include <span>

namespace vek::mpa::encoder {

/// Undoes the mirroring of the odd subbands, for an even number of slots.
void invertFrequencies(std::span<float> subbands);

/// Fills the lines of a channel that has its block type and bands. Those of a short granule come in the order of the
/// bands, and within each band window by window.
void mpaL3AnalyzeGranule(SubbandHistory subbands, const Bandwidth& bandwidth, GranuleChannel& channel);

} // namespace vek::mpa::encoder
