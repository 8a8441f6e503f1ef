#pragma once

#include "dsp/status.h"

namespace vek {

/// The most that a region can take: ten codes of 16 bits, each with two signs.
inline constexpr int kG7221RegionCodeWords = 6;

/// Quantises 20 coefficients, and packs their codes and signs into `codes` from the top of the first word on.
/// `category` is 0 to 6 and `powerIndex`, an index of the table of deviations, 0 to 63; anything else is
/// DSP_STATUS_BAD_SCALE_FACTOR.
DspStatus g7221QuantizeRegion(int32_t category, int32_t powerIndex, const int16_t* coefficients, uint32_t* codes,
                              int32_t* bitCount);

} // namespace vek
