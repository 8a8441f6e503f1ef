// The polyphase synthesis filter bank of ISO/IEC 11172-3 clause 2.4.3.2.2. Its output is on the scale of its input.
#pragma once

#include "codecs/mpa/common/filter_bank_state.h"

namespace vek {

using MpaSynthesisState = MpaFilterBankState;

/// Builds a silent state in a buffer of `mpaSynthesisStateSize` bytes.
DspStatus mpaSynthesisStateInit(MpaSynthesisState** state, void* buffer);

/// Turns one sample of each subband into 32 of PCM. `mode` is the distance between outputs, 1 or 2.
DspStatus mpaSynthesisFilter(const float* subbands, float* pcm, void* stateBuffer, int32_t mode);

namespace mpa {

/// The same for 1 to 36 time slots, one after the other in both arrays; far faster than a slot at a time.
void synthesise(MpaSynthesisState& state, const float* subbands, int slots, float* pcm);

} // namespace mpa
} // namespace vek
