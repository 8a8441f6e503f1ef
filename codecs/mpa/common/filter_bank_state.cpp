/*
 * Places a filter bank's record inside a caller's buffer of any alignment and finds it there
 * again. The caller owns the memory, and the stored kind tells the two banks apart.
 */
#include "codecs/mpa/common/filter_bank_state.h"

#include "dsp/alignment.h"

#include <new>

namespace vek {
namespace {

constexpr size_t kAlignment = alignof(MpaFilterBankState);
constexpr int32_t kBufferBytes = 2091;
// The buffer may start up to `kAlignment` - 1 bytes before a boundary, so that much slack must fit
// too.
static_assert(sizeof(MpaFilterBankState) + kAlignment - 1 <= kBufferBytes);

} // namespace

DspStatus mpaSynthesisStateSize(int32_t* size) {
    if (!size)
        return DSP_STATUS_NULL_POINTER;
    *size = kBufferBytes;
    return DSP_STATUS_OK;
}

DspStatus mpa::initFilterBank(DspRecordKind kind, MpaFilterBankState** state, void* buffer) {
    if (anyNull(state, buffer))
        return DSP_STATUS_NULL_POINTER;
    *state = new (alignUp(buffer, kAlignment)) MpaFilterBankState{kind};
    return DSP_STATUS_OK;
}

MpaFilterBankState* mpa::findFilterBank(DspRecordKind kind, void* buffer) {
    // Rounds up just as `initFilterBank` does, so the same buffer address leads to the same
    // record.
    auto* state = reinterpret_cast<MpaFilterBankState*>(alignUp(buffer, kAlignment));
    return state->kind == kind ? state : nullptr;
}

} // namespace vek
