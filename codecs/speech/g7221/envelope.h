// The amplitude envelope: the power of each region, in steps of 3 dB.
//
// Both ends scale a frame by 2^scaleShift to use the whole of 16 bits. A power index describes the unscaled signal.
#pragma once

#include "codecs/speech/g7221/bit_reader.h"
#include "codecs/speech/g7221/dimensions.h"
#include "dsp/bit_stream.h"

namespace vek::g7221 {

inline constexpr int kLowestPower = -15;
inline constexpr int kHighestPower = 24;

/// The tables of deviations have this many entries. Entry i stands for 2^((i - 24) / 2).
inline constexpr int kDeviationIndices = 64;

/// The entry for a region's scaled coefficients.
constexpr int deviationIndexOf(int power, int scaleShift) {
    return power + 2 * scaleShift + 24;
}

/// Measures and writes the envelope. Returns the power indices as the decoder will have them.
RegionValues g7221EncodeEnvelope(const FrameValues& coefficients, int scaleShift, int regions, BitWriter& writer);

struct Envelope {
    RegionValues powers;     ///< A damaged frame can leave the range that an encoder keeps to.
    RegionValues deviations; ///< The RMS of the scaled coefficients.
    int scaleShift;          ///< -1 to 9.
};

Envelope g7221DecodeEnvelope(G7221BitReader& reader, int regions);

} // namespace vek::g7221
