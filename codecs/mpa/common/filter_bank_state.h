// The record in which either polyphase filter bank keeps its history.
#pragma once

#include "dsp/status.h"

#include <array>
#include <cstdint>

namespace vek {

struct MpaFilterBankState {
    DspRecordKind kind;
    alignas(16) std::array<float, 512> history{};
};

/// Gives the size of the buffer that the state of either bank is built in.
DspStatus mpaSynthesisStateSize(int32_t* size);

namespace mpa {

/// Builds a silent state at the first 16-byte boundary of `buffer`.
DspStatus initFilterBank(DspRecordKind kind, MpaFilterBankState** state, void* buffer);

/// The state in `buffer`; null when it is not of this kind.
MpaFilterBankState* findFilterBank(DspRecordKind kind, void* buffer);

} // namespace mpa
} // namespace vek
