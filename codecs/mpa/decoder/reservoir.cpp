/*
 * Keeps the main data of recent frames in one contiguous buffer, so that a frame's data can be
 * returned as a single span into it, which the next call may overwrite.
 */
#include "codecs/mpa/decoder/reservoir.h"

#include <algorithm>
#include <cstring>

namespace vek::mpa::decoder {

std::optional<std::span<const uint8_t>> mpaL3FillReservoir(Reservoir& reservoir, size_t mainDataBegin,
                                                           std::span<const uint8_t> brought) {
    constexpr size_t kLongestReach = 511;
    auto& [bytes, held] = reservoir;
    if (brought.size() > bytes.size() - kLongestReach) {
        held = 0;
        return std::nullopt;
    }
    // The size check above ensures that `held` exceeds 511 here. The two ranges may overlap, hence
    // `memmove`.
    if (held + brought.size() > bytes.size()) {
        std::memmove(bytes.data(), &bytes[held - kLongestReach], kLongestReach);
        held = kLongestReach;
    }
    // Tested before the new bytes count as held, since only earlier ones can satisfy the reach
    // back.
    const bool reachable = mainDataBegin <= held;
    std::copy(brought.begin(), brought.end(), bytes.begin() + held);
    held += brought.size();
    if (!reachable)
        return std::nullopt;
    return std::span(bytes).first(held).last(mainDataBegin + brought.size());
}

} // namespace vek::mpa::decoder
