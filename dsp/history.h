#pragma once

#include <array>
#include <cstddef>

namespace vek {

/// Drops the oldest value of a history that is kept newest first.
template <class Value, size_t kSize>
void pushFront(std::array<Value, kSize>& history, const Value& newest) {
    for (size_t i = kSize - 1; i > 0; --i)
        history[i] = history[i - 1];
    history.front() = newest;
}

} // namespace vek
