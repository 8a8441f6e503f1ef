// ISO/IEC 11172-3 tables D.3 and D.4: psychoacoustic model 2 over the lines of a 1024-point spectrum.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vek::mpa::encoder {

struct PsychoTables {
    std::span<const uint8_t> widths;         ///< The lines of each partition.
    std::span<const float> barks;            ///< The critical-band rate of each partition (bval).
    std::span<const float> minimumSnr;       ///< In dB, for each partition (minval).
    std::span<const float> thresholdInQuiet; ///< In dB, for each line; it ends below the top of the spectrum.
};

/// By sampling index: 44100, 48000 and 32000 Hz.
extern const std::array<PsychoTables, 3> kPsychoTables;

} // namespace vek::mpa::encoder
