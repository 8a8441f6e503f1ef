// The low-frequency effects channel, from its codes to the full rate.
#pragma once

#include "codecs/mpa/common/allocation_tables.h"
#include "codecs/mpa/multichannel/lfe_filter.h"

#include <array>
#include <span>

namespace vek::mpa {

struct LfeCodes {
    const QuantizationClass* allocation = nullptr; ///< Null for silence.
    int scaleFactor = kNoScaleFactor;
    std::array<int32_t, kLfeSamples> samples{};
};

using LfeValues = std::array<float, kLfeSamples>;

/// The last values of the frame before, then those of this frame.
using LfeHistory = std::array<float, kLfeTapsPerPhase + kLfeSamples>;

LfeValues mpaMcDecodeLfe(const LfeCodes& codes);

// The two ways to the full rate.
void interpolateLfe(const LfeValues& values, LfeHistory& history, std::span<float, kMaxFrameSamples> pcm);
void insertLfeZeros(const LfeValues& values, std::span<float, kMaxFrameSamples> pcm);

} // namespace vek::mpa
