#pragma once

#include "codecs/speech/g7221/categorization.h"
#include "codecs/speech/g7221/region_quantizer.h"

namespace vek::g7221 {

struct RegionCode {
    std::array<uint32_t, kG7221RegionCodeWords> words;
    int32_t bitCount;
};

struct QuantizedSpectrum {
    int categorizationIndex;
    std::array<RegionCode, kMaxRegions> regions;
};

/// Quantises with a categorisation that just fits into `availableBits`, or with the coarsest when none does.
QuantizedSpectrum g7221QuantizeSpectrum(const FrameValues& coefficients, const RegionValues& deviationIndices,
                                        const Categorizations& categorizations, int availableBits,
                                        const Configuration& configuration);

} // namespace vek::g7221
