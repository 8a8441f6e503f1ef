// What the stages of the Layer I and Layer II encoders hand to one another.
#pragma once

#include "codecs/mpa/common/allocation_tables.h"

#include <array>
#include <cstdint>
#include <span>

namespace vek::mpa::encoder {

template <class Value>
using PerSubband = std::array<Value, kSubbands>;

/// Indices into `kScaleFactors`. Layer I has only the first part.
using ScaleFactors = std::array<PerSubband<uint8_t>, kScaleFactorParts>;

/// How many scale factors a subband sends, by its scfsi.
inline constexpr std::array<int, 4> kScaleFactorsSent{3, 2, 1, 2};

struct SubbandChannel {
    // Slot by slot.
    alignas(32) std::array<float, kMaxFrameSamples> samples;
    alignas(32) std::array<int32_t, kMaxFrameSamples> quantizedSamples;

    PerSubband<float> smr; ///< The signal-to-mask ratio, in dB.
    PerSubband<uint8_t> allocation;
    PerSubband<uint8_t> scfsi;
    ScaleFactors scaleFactors;
    const AllocationTable* table;

    /// For a subband that has an allocation.
    const QuantizationClass& classOf(int subband) const { return table->classOf(subband, allocation[subband]); }
};

/// Channels that are written side by side: the base channels of a frame, or those of its extension.
struct ChannelGroup {
    std::span<const SubbandChannel> channels;

    /// From here on the second channel shares the allocation and the samples of the first.
    int intensityBoundSubband = kSubbands;

    const AllocationTable& table() const { return *channels.front().table; }

    /// The channels that send an allocation and samples.
    std::span<const SubbandChannel> sendersIn(int subband) const {
        return subband < intensityBoundSubband ? channels : channels.first(1);
    }
};

} // namespace vek::mpa::encoder
