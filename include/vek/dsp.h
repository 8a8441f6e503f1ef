// Signal tools.
#pragma once

#include <vek/vek.h>

namespace vek::dsp {

/// Mixes `count` samples of `src` into `dst`. Quiet samples add up, and the sum bends towards full scale so that it
/// never clips; a zero on either side leaves the other sample as it is. Any thread may call it.
VEK_API void bit16MixTo(const short* src, unsigned count, short* dst);

/// The same for bytes that are magnitudes, silent at 0: 128 mixed with 128 gives 192.
VEK_API void bit8MixTo(const unsigned char* src, unsigned count, unsigned char* dst);

} // namespace vek::dsp
