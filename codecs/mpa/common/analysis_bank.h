// The polyphase analysis filter bank of ISO/IEC 11172-3 clause C.1.3. It turns the full scale of 16-bit PCM into 1.
#pragma once

#include "codecs/mpa/common/filter_bank_state.h"

namespace vek {

using MpaAnalysisState = MpaFilterBankState;

/// Builds a silent state in a buffer of `mpaSynthesisStateSize` bytes.
DspStatus mpaAnalysisStateInit(MpaAnalysisState** state, void* buffer);

/// Turns 32 samples of PCM into one sample of each subband. `mode` is the distance between inputs, 1 or 2.
DspStatus mpaAnalysisFilter(const float* pcm, float* subbands, void* stateBuffer, int32_t mode);

namespace mpa {

/// By this many samples the output of the synthesis bank follows the input of the analysis bank.
inline constexpr int kFilterBankDelay = 481;

/// The same for 1 to 36 time slots, one after the other in both arrays; far faster than a slot at a time.
void analyse(MpaAnalysisState& state, const float* pcm, int slots, float* subbands);

} // namespace mpa
} // namespace vek
