// The bitstream of Layers I and II: ISO/IEC 11172-3 clauses 2.4.1.5 and 2.4.1.6.
#pragma once

#include "codecs/mpa/common/layer2_codes.h"
#include "codecs/mpa/encoder/subband_frame.h"

namespace vek::mpa::encoder {

/// Fills `frame` with the header, its CRC word, the audio data of the base channels, and zeros. Returns the bits that
/// come before the zeros.
size_t mpaL12WriteFrame(const MpaFrameHeader& header, const ChannelGroup& base, std::span<uint8_t> frame);

// The fields of Layer II, which the multichannel extension has too.

int allocationFieldBits(const ChannelGroup& group);
void writeAllocations(MpaBitWriter& writer, const ChannelGroup& group);
void writeScfsi(MpaBitWriter& writer, const ChannelGroup& group);
void writeScaleFactors(MpaBitWriter& writer, const ChannelGroup& group);

/// The subbands of a group that send samples, in the order of the stream.
class TripletWriter {
public:
    explicit TripletWriter(const ChannelGroup& group);

    /// Writes one triplet of each.
    void write(MpaBitWriter& writer, int triplet) const;

private:
    struct Field {
        const int32_t* codes;
        std::array<uint64_t, kTripletSlots> weights; ///< Of the three codes within the field.
        int bits;
    };

    std::array<Field, size_t{kMaxChannelSlots - kMaxBaseChannels} * kSubbands> _fields;
    size_t _count = 0;
};

} // namespace vek::mpa::encoder
