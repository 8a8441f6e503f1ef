// Reading and requantizing the audio data of Layer II, ISO/IEC 11172-3 clause 2.4.3.3. The base channels and those of
// the multichannel extension are coded alike.
#pragma once

#include "codecs/mpa/common/allocation_tables.h"

#include <array>
#include <cstdint>
#include <span>

namespace vek::mpa {

/// The samples of one channel in one frame: time slot after time slot, each of all subbands.
using SubbandSamples = std::array<float, kMaxFrameSamples>;

/// The source of a subband that a channel never has.
inline constexpr uint8_t kNoSource = 0xFF;

/// What a frame says of one channel.
struct SubbandCodes {
    /// Null where the subband is silent.
    std::array<const QuantizationClass*, kSubbands> allocation;

    /// The channel whose samples the subband has: its own, or an earlier one (intensity stereo, dynamic crosstalk).
    std::array<uint8_t, kSubbands> source;

    std::array<uint8_t, kSubbands> scfsi;
    std::array<std::array<uint8_t, kSubbands>, kScaleFactorParts> scaleFactors;

    /// Laid out like `SubbandSamples`, and counted from the middle step. Silent subbands hold anything.
    std::array<int32_t, kMaxFrameSamples> samples;
};

/// The channels that one part of a frame codes side by side.
struct CodedChannels {
    std::span<SubbandCodes> all; ///< From channel 0, since samples may be borrowed from those of an earlier part.
    int first;
    const AllocationTable& table;

    std::span<SubbandCodes> own() const { return all.subspan(first); }
};

/// A Layer II frame sends the samples of a subband in 12 granules of three.
inline constexpr int kTripletSlots = 3;
inline constexpr int kLayer2Granules = kMaxSlots / kTripletSlots;

/// Reads one allocation field. Null for the code 0.
inline const QuantizationClass* readAllocation(BitReader& reader, const AllocationTable& table, int subband) {
    const int code = static_cast<int>(reader.read(table.subbands[subband].width));
    return code == 0 ? nullptr : &table.classOf(subband, code);
}

/// With `source` set: reads or borrows the allocation of each subband, and then reads the scfsi fields.
void readAllocationAndScfsi(BitReader& reader, const CodedChannels& channels);

void readScaleFactors(BitReader& reader, const CodedChannels& channels);

/// Reads the samples of all granules, passing over `leadingBits` before each. Granules that do not end within the
/// reader's bytes are silent.
void readSamples(BitReader& reader, int leadingBits, const CodedChannels& channels);

/// What one step of a sample is worth on the 16-bit scale.
constexpr float stepSize(int steps, int scaleFactor) {
    return kScaleFactors[scaleFactor] * (65536.0F / static_cast<float>(steps));
}

void requantize(const SubbandCodes& codes, SubbandSamples& samples);

} // namespace vek::mpa
