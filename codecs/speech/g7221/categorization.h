// From the envelope and the bits that are left, both ends derive the same 16 or 32 ways to give each region a
// category. The encoder picks the one that fits, and sends its index.
#pragma once

#include "codecs/speech/g7221/dimensions.h"

namespace vek::g7221 {

/// The balance of a step for which no region qualified. That step changes nothing.
inline constexpr int8_t kNoRegion = -1;

struct Categorizations {
    /// Categorisation 0, which takes the most bits.
    RegionValues finest;

    /// Categorisation i + 1 is categorisation i with the category of region `balances[i]` raised by one.
    std::array<int8_t, k32kHz.possibilities() - 1> balances;

    RegionValues at(int index) const;
};

Categorizations g7221Categorize(const RegionValues& powers, int availableBits, const Configuration& configuration);

} // namespace vek::g7221
