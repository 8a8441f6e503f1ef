// The bit reservoir of Layer III: a frame's main data may begin in the frames before it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vek::mpa::decoder {

inline constexpr size_t kMainDataSize = 112'000;

struct Reservoir {
    std::array<uint8_t, kMainDataSize> bytes;
    size_t held;
};

/// Appends what a frame brings and returns its main data, which begins `mainDataBegin` bytes before that. Nothing when
/// those were never seen, or when the frame is too long to be held.
std::optional<std::span<const uint8_t>> mpaL3FillReservoir(Reservoir& reservoir, size_t mainDataBegin,
                                                           std::span<const uint8_t> brought);

} // namespace vek::mpa::decoder
