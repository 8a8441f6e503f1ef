#pragma once

#include "codecs/speech/g7221/bit_reader.h"
#include "codecs/speech/g7221/dimensions.h"

namespace vek::g7221 {

/// Reads the coefficients of every region, and fills in noise where the categories are coarse. If the bits run out,
/// that region and those above it are noise, and one more bit counts as read.
void g7221DecodeRegionVectors(G7221BitReader& reader, NoiseSeeds& noiseSeeds, int regions,
                              const RegionValues& categories, const RegionValues& deviations,
                              FrameValues& coefficients);

} // namespace vek::g7221
