#pragma once

#include "codecs/speech/codec_state.h"

#include <memory>

namespace vek {

/// An engine's state and its work block, taken from the heap and joined, ready for the engine's init.
template <class State>
class OwnedState {
public:
    static_assert(std::is_trivial_v<State>);

    /// `stateBytes` is at least the size of `State`.
    OwnedState(size_t stateBytes, size_t workBytes)
        : _stateBlock(std::make_unique<uint8_t[]>(stateBytes)), _workBlock(std::make_unique<uint8_t[]>(workBytes)),
          _state(new (_stateBlock.get()) State{}) {
        _state->scratch = makeScratch(_workBlock.get(), workBytes);
    }

    State* get() const { return _state; }
    State& operator*() const { return *_state; }
    State* operator->() const { return _state; }

private:
    std::unique_ptr<uint8_t[]> _stateBlock;
    std::unique_ptr<uint8_t[]> _workBlock;
    State* _state;
};

} // namespace vek
