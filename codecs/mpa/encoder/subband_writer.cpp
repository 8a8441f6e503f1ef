#include "codecs/mpa/encoder/subband_writer.h"

#include "codecs/mpa/common/crc.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

/// Calls `visit(channel, subband)` in the order of the stream.
template <class Visit>
void forEachAllocated(const ChannelGroup& group, const Visit& visit) {
    // This visits the channels of the whole group, not just the senders: under intensity stereo
    // the second channel still has its own scfsi and scale factors. Its allocation entry must
    // therefore hold the shared value.
    for (int subband = 0; subband < group.table().sblimit; ++subband)
        for (const SubbandChannel& channel : group.channels)
            if (channel.allocation[subband] != 0)
                visit(channel, subband);
}

// These return the position up to which the CRC protects the frame.

size_t mpaL1WriteAudioData(MpaBitWriter& writer, const ChannelGroup& base) {
    writeAllocations(writer, base);
    const size_t protectedEnd = writer.position();
    forEachAllocated(base, [&](const SubbandChannel& channel, int subband) {
        writer.write(channel.scaleFactors[0][subband], kScaleFactorBits);
    });
    for (int slot = 0; slot < kLayer1Slots; ++slot)
        forEachAllocated(base, [&](const SubbandChannel& channel, int subband) {
            // Allocation 3 means codes of 4 bits.
            writer.writeAhead(channel.quantizedSamples[slot * kSubbands + subband], channel.allocation[subband] + 1);
        });
    return protectedEnd;
}

size_t mpaL2WriteAudioData(MpaBitWriter& writer, const ChannelGroup& base) {
    writeAllocations(writer, base);
    writeScfsi(writer, base);
    const size_t protectedEnd = writer.position();
    writeScaleFactors(writer, base);
    const TripletWriter samples(base);
    for (int triplet = 0; triplet < kLayer2Granules; ++triplet)
        samples.write(writer, triplet);
    return protectedEnd;
}

} // namespace

size_t mpaL12WriteFrame(const MpaFrameHeader& header, const ChannelGroup& base, std::span<uint8_t> frame) {
    std::ranges::fill(frame, 0);
    MpaBitWriter writer(frame);
    mpaWriteHeader(writer, header);
    const size_t protectedStart = writer.position();
    const size_t protectedEnd =
        header.layer == 1 ? mpaL1WriteAudioData(writer, base) : mpaL2WriteAudioData(writer, base);
    const size_t end = writer.position();
    // The CRC is computed from the bytes of the frame, so the writer's pending bits must reach
    // them first.
    writer.flush();
    mpaStoreFrameCrc(frame, protectedEnd - protectedStart);
    return end;
}

int allocationFieldBits(const ChannelGroup& group) {
    int bits = 0;
    // This must count just what `writeAllocations` writes. A width of 4 with two channels costs 8
    // bits below the intensity bound and 4 from there on.
    for (int subband = 0; subband < group.table().sblimit; ++subband)
        bits += group.table().subbands[subband].width * static_cast<int>(group.sendersIn(subband).size());
    return bits;
}

void writeAllocations(MpaBitWriter& writer, const ChannelGroup& group) {
    // Zero allocations are written too, as they tell the decoder that a subband is absent.
    for (int subband = 0; subband < group.table().sblimit; ++subband)
        for (const SubbandChannel& channel : group.sendersIn(subband))
            writer.writeAhead(channel.allocation[subband], group.table().subbands[subband].width);
}

void writeScfsi(MpaBitWriter& writer, const ChannelGroup& group) {
    forEachAllocated(group, [&](const SubbandChannel& channel, int subband) {
        writer.writeAhead(channel.scfsi[subband], kScfsiBits);
    });
}

void writeScaleFactors(MpaBitWriter& writer, const ChannelGroup& group) {
    // Where there are two, they are those of the first part and the last.
    forEachAllocated(group, [&](const SubbandChannel& channel, int subband) {
        // The parts that share a scale factor must already hold the same index. For scfsi 1 and 3
        // alike, parts 0 and 2 are sent, and the scfsi tells which of them part 1 repeats.
        const int count = kScaleFactorsSent[channel.scfsi[subband]];
        const ScaleFactors& parts = channel.scaleFactors;
        writer.writeAhead(parts[0][subband], kScaleFactorBits);
        if (count == kScaleFactorParts)
            writer.writeAhead(parts[1][subband], kScaleFactorBits);
        if (count > 1)
            writer.writeAhead(parts[2][subband], kScaleFactorBits);
    });
}

TripletWriter::TripletWriter(const ChannelGroup& group) {
    for (int subband = 0; subband < group.table().sblimit; ++subband)
        for (const SubbandChannel& channel : group.sendersIn(subband)) {
            if (channel.allocation[subband] == 0)
                continue;
            // A group has its first code lowest, as a number in base `steps`; separate codes have it first.
            const QuantizationClass& quantization = channel.classOf(subband);
            // Codes 2, 0 and 1 in 3 steps give 2 + 0 * 3 + 1 * 9 = 11. As separate codes of 4
            // bits, after the swap, they give 2 * 256 + 0 * 16 + 1 = 513. With 16 bits the square
            // of the base is 2^32, hence the 64-bit type.
            const uint64_t base = quantization.grouped() ? quantization.steps : 1 << quantization.sampleBits;
            // The array has room for three channels of full bandwidth, the most that an extension
            // has.
            Field& field = _fields[_count++];
            // The field points into the channel, which must outlive this writer. The codes are
            // read at each `write`, but a later change of the allocation would go unnoticed.
            field = {&channel.quantizedSamples[subband], {1, base, base * base}, quantization.tripletBits};
            if (!quantization.grouped())
                std::swap(field.weights.front(), field.weights.back());
        }
}

void TripletWriter::write(MpaBitWriter& writer, int triplet) const {
    // A local copy can stay in registers while bytes are stored through its pointer. It must be
    // assigned back at the end, or the fields just written would not count.
    MpaBitWriter inRegisters = writer;
    for (const Field& field : std::span(_fields).first(_count)) {
        uint64_t word = 0;
        // Triplet 2 takes slots 6 to 8. The codes must not be negative, or they would spill into
        // their neighbours.
        for (int i = 0; i < kTripletSlots; ++i)
            word += field.weights[i] * field.codes[(kTripletSlots * triplet + i) * kSubbands];
        inRegisters.writeAhead(word, field.bits);
    }
    writer = inRegisters;
}

} // namespace vek::mpa::encoder
