#pragma once

#include <cstdint>

namespace vek::g729 {

/// The generator of G.729 clause 4.4.4, behind both concealment and comfort noise.
constexpr int16_t nextRandom(uint16_t& seed) {
    seed = static_cast<uint16_t>(seed * 31821U + 13849U);
    return static_cast<int16_t>(seed);
}

} // namespace vek::g729
