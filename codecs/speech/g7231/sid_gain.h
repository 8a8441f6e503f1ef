// The level of comfort noise as a SID frame carries it: six bits, in three segments of ever coarser steps (G.723.1,
// A.4.3).
#pragma once

#include <cstdint>

namespace vek::g7231 {

/// The index for the mean of `count` residual energies, 1 to 3, each scaled up by its shift. With a `count` of 0 the
/// one energy and shift are those that `g7231ConcealmentInfo` measured.
int16_t g7231QuantizeSidGain(const int16_t* energies, const int16_t* shifts, int count);

/// Q5.
int16_t g7231DecodeSidGain(int index);

} // namespace vek::g7231
