/*
 * Estimates what a Layer II frame would need for masked noise, uses that to place the intensity
 * bound, and then spends the real bits step by step. The estimate and the spending both rest on
 * bitsOf, which prices an allocation for one channel or for two that share samples. The scfsi and
 * smr of the channels must be set beforehand.
 */
#include "codecs/mpa/encoder/layer2_allocation.h"

#include "codecs/mpa/encoder/subband_ranking.h"
#include "codecs/mpa/encoder/subband_writer.h"

namespace vek::mpa::encoder {
namespace {

int largestAllocation(const AllocationTable& table, int subband) {
    return (1 << table.subbands[subband].width) - 1;
}

/// What an allocation in `subband` takes: the samples once, and the scale factors of each channel that shares them.
int bitsOf(std::span<const SubbandChannel> sharers, int subband, int allocation) {
    if (allocation == 0)
        return 0;
    // With triplets of 5 bits and one scale factor sent, a channel alone costs 60 + 2 + 6 = 68
    // bits, and two sharers cost 60 + 16 = 76 instead of 136.
    int bits = kLayer2Granules * sharers.front().table->classOf(subband, allocation).tripletBits;
    for (const SubbandChannel& channel : sharers)
        bits += kScfsiBits + kScaleFactorBits * kScaleFactorsSent[channel.scfsi[subband]];
    return bits;
}

/// The estimate never goes as far as the largest allocation, which is out of all proportion.
int bitsToMask(std::span<const SubbandChannel> sharers, int subband) {
    const AllocationTable& table = *sharers.front().table;
    // The allocation carries over from one sharer to the next, so it ends where the more demanding
    // one stops.
    int allocation = 0;
    for (const SubbandChannel& channel : sharers)
        while (allocation + 1 < largestAllocation(table, subband) &&
               snrOf(table, subband, allocation) < channel.smr[subband])
            ++allocation;
    return bitsOf(sharers, subband, allocation);
}

} // namespace

int mpaL2AllocFieldBits(const ChannelGroup& base, int psySubbands) {
    int bits = 8 * (kHeaderBytes + kCrcBytes) + allocationFieldBits(base);
    for (int subband = 0; subband < psySubbands; ++subband) {
        if (subband >= base.intensityBoundSubband)
            bits += bitsToMask(base.channels, subband);
        else
            for (const SubbandChannel& channel : base.channels)
                bits += bitsToMask({&channel, 1}, subband);
    }
    return bits;
}

void chooseIntensityBound(MpaFrameHeader& header, std::span<const SubbandChannel> base, int psySubbands) {
    constexpr int kHighestBoundCode = 3;
    const auto fits = [&] {
        return mpaL2AllocFieldBits({base, header.intensityBound()}, psySubbands) <= 8 * header.frameBytes();
    };
    if (fits())
        return;
    header.mode = MPA_MODE_JOINT_STEREO;
    header.modeExtension = kHighestBoundCode;
    // `fits` reads the header anew each time. Lowering the code widens the shared region and so
    // saves bits; at 0 the loop stops whether the frame fits or not.
    while (header.modeExtension > 0 && !fits())
        --header.modeExtension;
}

void mpaL2AllocateBits(std::span<SubbandChannel> channels, int intensityBoundSubband, int psySubbands, int bits) {
    SubbandRanking ranking(channels, psySubbands);
    while (const auto place = ranking.neediest()) {
        const auto [index, subband] = *place;
        const SubbandChannel& channel = channels[index];
        const bool shared = subband >= intensityBoundSubband;
        const auto sharers = shared ? channels : channels.subspan(index, 1);

        int allocation = channel.allocation[subband];
        // The difference prices a single step; the first one, from 0, also carries the scfsi and
        // scale factors.
        const int cost = bitsOf(sharers, subband, allocation + 1) - bitsOf(sharers, subband, allocation);
        const bool fits = cost <= bits;
        if (fits) {
            bits -= cost;
            ++allocation;
        }
        const bool open = fits && allocation < largestAllocation(*channel.table, subband);
        ranking.allocate({index, subband}, allocation, open);
        // Both channels must hold the same allocation here, because one set of samples serves
        // them.
        if (shared)
            ranking.allocate({1 - index, subband}, allocation, open);
    }
}

} // namespace vek::mpa::encoder
