// What an allocation code and a scale-factor index mean in Layers I and II.
#pragma once

#include "codecs/mpa/common/frame_header.h"
#include "dsp/constant_math.h"

#include <array>
#include <cstdint>

namespace vek::mpa {

/// A row of ISO/IEC 11172-3 Table B.4.
struct QuantizationClass {
    int steps;
    int sampleBits;  ///< The width of the code of one sample.
    int tripletBits; ///< What three samples take in the stream.

    /// Whether three samples share one code word, in base `steps` with the first sample lowest.
    constexpr bool grouped() const { return tripletBits < 3 * sampleBits; }

    /// The code of the value 0.
    constexpr int middle() const { return steps / 2; }
};

inline constexpr auto kQuantizationClasses = [] {
    std::array<QuantizationClass, 17> classes{{{3, 2, 5}, {5, 3, 7}, {7, 3, 9}, {9, 4, 10}}};
    for (int bits = 4; bits <= 16; ++bits)
        classes[bits] = {(1 << bits) - 1, bits, 3 * bits};
    return classes;
}();

inline constexpr int kScaleFactorBits = 6;
inline constexpr int kScfsiBits = 2;

/// The index that stands where no scale factor is sent.
inline constexpr int kNoScaleFactor = 63;

/// A Layer II frame has one scale factor for each third of a subband's samples.
inline constexpr int kScaleFactorParts = 3;
inline constexpr int kPartSlots = kMaxSlots / kScaleFactorParts;

/// Table B.1: 2^(1 - i/3).
inline constexpr auto kScaleFactors = constant::tabulate<float, 64>(
    [](int i) { return i == kNoScaleFactor ? 1e-20 : constant::pow(constant::root(2, 3), 3 - i); });

/// One subband's row of an allocation table.
struct SubbandAllocation {
    uint8_t width;                   ///< Of the allocation field, in bits.
    std::array<uint8_t, 16> classes; ///< By allocation code, from 1: the index into `kQuantizationClasses`.
};

struct AllocationTable {
    int sblimit;
    std::array<SubbandAllocation, kSubbands> subbands; ///< The width is 0 from `sblimit` on.

    /// For a code other than 0.
    const QuantizationClass& classOf(int subband, int code) const {
        return kQuantizationClasses[subbands[subband].classes[code]];
    }
};

/// Table B.2a at 48000 Hz, else B.2b: the table of high bit rates, of free format and of the multichannel extension.
const AllocationTable& fullRateAllocationTable(int sampleRate);

} // namespace vek::mpa

namespace vek {

/// Null when no table fits, which is above 192 kbit/s a channel.
const mpa::AllocationTable* mpaSelectLayer2AllocTable(const MpaFrameHeader& header);

} // namespace vek
