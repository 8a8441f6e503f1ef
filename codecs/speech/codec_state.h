// What the G.723.1 and G.729 engines share: status codes, the head of a state, and the work block.
//
// The caller allocates a state and a work block, writes the block into the state's `CodecScratch`, and calls the
// engine's init. One work block serves one state, needs no alignment, and holds nothing from one frame to the next.
// Each engine's `make...State` functions take these steps on the heap.
#pragma once

#include "dsp/alignment.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace vek {

/// After any code but the first, the state and the work block are unchanged.
enum CodecStatus : int32_t {
    CODEC_STATUS_OK = 0,
    CODEC_STATUS_NULL_POINTER = -3,
    CODEC_STATUS_NOT_INITIALIZED = -4,
    CODEC_STATUS_BAD_ARGUMENT = -5,
};

enum class CodecStateTag : uint32_t {
    G7231Encoder = 0xECD723,
    G7231Decoder = 0xDEC723,
    G729Encoder = 0xECD729,
    G729Decoder = 0xDEC729,
};

/// The first two words of every state, written by init.
struct CodecStateHeader {
    uint32_t size;
    CodecStateTag tag;
};

struct CodecScratch {
    uint8_t* base;
    uint8_t* top; ///< The first free byte; `base` between calls.
    uint8_t* end;
};

/// An empty work block of `size` bytes at `base`, or none when `base` is null.
CodecScratch makeScratch(uint8_t* base, size_t size);

/// How every init begins: of what the state held, only the address of its work block is kept.
template <class State>
void clearState(State& state, CodecStateHeader header, size_t workBytes) {
    const CodecScratch scratch = makeScratch(state.scratch.base, workBytes);
    state = {};
    state.header = header;
    state.scratch = scratch;
}

/// What a frame function checks after its pointers. A state without a work block counts as not initialised.
CodecStatus checkState(const CodecStateHeader& header, CodecStateTag expected, const CodecScratch& scratch);

/// An uninitialised `Work` record, borrowed from the work block until the end of the scope.
template <class Work>
class Borrowed {
public:
    static_assert(std::is_trivially_default_constructible_v<Work> && alignof(Work) <= kRecordAlignment);

    /// What the record takes of the block, for an engine to assert that its block suffices.
    static constexpr size_t kBytes = sizeof(Work) + kRecordAlignment;

    explicit Borrowed(CodecScratch& scratch) : _scratch(scratch), _work(new (alignUp(scratch.top)) Work) {
        _scratch.top += kBytes;
    }
    ~Borrowed() { _scratch.top -= kBytes; }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    Work& operator*() const { return *_work; }
    Work* operator->() const { return _work; }

private:
    CodecScratch& _scratch;
    Work* _work;
};

} // namespace vek
