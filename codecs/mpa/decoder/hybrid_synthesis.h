// From the lines of Layer III to subband samples, ISO/IEC 11172-3 clauses 2.4.3.4.8 and 2.4.3.4.10.
#pragma once

#include "codecs/mpa/decoder/band_layout.h"

namespace vek::mpa::decoder {

/// One granule of one channel: time slot after time slot, each of all subbands.
using GranuleSamples = std::array<float, kGranuleLines>;

/// Interleaves the three windows of each short band, line by line.
void mpaL3Reorder(const BandLayout& layout, Spectrum& spectrum);

/// Runs the butterflies between neighbouring subbands that both hold long blocks.
void mpaL3AliasReduce(BlockKind kind, Spectrum& spectrum);

/// The inverse MDCT of each subband, with windowing, overlap-add and frequency inversion. `overlap` carries the second
/// halves of the blocks on to the next granule.
void mpaL3Imdct(const GranuleInfo& info, const Spectrum& spectrum, GranuleSamples& overlap, GranuleSamples& samples);

} // namespace vek::mpa::decoder
