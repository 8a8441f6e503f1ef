/*
 * Turns quantized granules into the bits of one Layer III frame. The header and side information
 * go into one buffer, the scale factors and Huffman data into another, and the queue takes both,
 * because main data may begin in space left by earlier frames. The side information tells a
 * decoder how to parse the main data, so both passes walk granules and channels in the same order
 * and rely on the same coding fields.
 */
#include "codecs/mpa/encoder/layer3_writer.h"

#include "codecs/mpa/common/crc.h"

namespace vek::mpa::encoder {
namespace {

/// Each channel of each granule has fewer than 4096 bits.
constexpr size_t kMaxMainBytes = kMaxGranules * kMaxBaseChannels * 4096 / 8;

// After the flag both branches write 22 bits, 2 + 1 + 10 + 9 or, with three tables, 15 + 4 + 3, so
// the block type does not change the length of the side information.
void writeBlockFields(MpaBitWriter& writer, const GranuleChannel& channel) {
    const GranuleCoding& coding = channel.coding;
    const bool windowSwitching = channel.blockType != BLOCK_NORMAL;
    writer.write(windowSwitching, 1);
    if (windowSwitching) {
        writer.write(channel.blockType, 2);
        writer.write(0, 1); // mixed_block_flag
        writer.write(coding.tableSelect[0], 5);
        writer.write(coding.tableSelect[1], 5);
        writer.write(0, 3 * kShortWindows); // subblock_gain
    } else {
        for (const int table : coding.tableSelect)
            writer.write(table, 5);
        writer.write(coding.region0Count, 4);
        writer.write(coding.region1Count, 3);
    }
}

void writeChannelFields(MpaBitWriter& writer, const GranuleChannel& channel, bool mpeg1) {
    const GranuleCoding& coding = channel.coding;
    writer.write(coding.part23Length, 12);
    writer.write(coding.bigValues, 9);
    writer.write(coding.globalGain, 8);
    writer.write(coding.scalefacCompress, mpeg1 ? 4 : 9);
    writeBlockFields(writer, channel);
    if (mpeg1)
        writer.write(coding.preflag, 1);
    writer.write(coding.scalefacScale, 1);
    writer.write(coding.count1TableSelect, 1);
}

void mpaL3WriteSideInfo(MpaBitWriter& writer, std::span<const Granule> granules, int mainDataBegin) {
    const int channels = granules[0].channelCount;
    writer.write(mainDataBegin, 9);
    writer.write(0, channels == 1 ? 5 : 3); // private_bits
    // Zeros mean that no granule reuses the scale factors of the one before, so the main data must
    // carry them for each granule.
    writer.write(0, 4 * channels);          // scfsi
    for (const Granule& granule : granules)
        for (const GranuleChannel& channel : granule.channels())
            writeChannelFields(writer, channel, true);
}

void mpaL3WriteSideInfoLsf(MpaBitWriter& writer, const Granule& granule, int mainDataBegin) {
    writer.write(mainDataBegin, 8);
    writer.write(0, granule.channelCount); // private_bits
    for (const GranuleChannel& channel : granule.channels())
        writeChannelFields(writer, channel, false);
}

size_t writeScaleFactors(const GranuleChannel& channel, std::span<uint8_t> mainData, size_t position) {
    MpaBitWriter writer(mainData, position);
    // The band index runs on across partitions: with sizes 6 and 5, the second partition takes
    // bands 6 to 10.
    for (int partition = 0, band = 0; partition < kScaleFactorPartitions; ++partition)
        for (int i = 0; i < channel.partitionSizes()[partition]; ++i)
            writer.writeAhead(channel.coding.scaleFactors[band++], channel.coding.slen[partition]);
    writer.flush();
    // The position advances by the stored length, not by a count of bits written, so part2Length
    // must equal the sum of partition size times slen, or the Huffman data would start at the
    // wrong bit.
    return position + channel.coding.part2Length;
}

/// Returns the bytes that were written.
std::span<const uint8_t> mpaL3WriteMainData(std::span<const Granule> granules, const HuffmanTables& tables,
                                            std::span<uint8_t> mainData) {
    // Counted in bits, since channels follow one another without byte alignment.
    size_t position = 0;
    for (const Granule& granule : granules)
        for (const GranuleChannel& channel : granule.channels()) {
            position = writeScaleFactors(channel, mainData, position);
            position = mpaL3WriteHuffmanData(tables, channel, mainData, position);
        }
    // Rounds up to whole bytes: 1001 bits take 126.
    return mainData.first((position + 7) / 8);
}

} // namespace

int mpaL3WriteFrame(const MpaFrameHeader& header, std::span<const Granule> granules, const HuffmanTables& tables,
                    FrameQueue& queue, uint8_t* out) {
    std::array<uint8_t, kMaxSideBytes> sideData{};
    MpaBitWriter sideWriter(sideData);
    mpaWriteHeader(sideWriter, header);
    if (header.id == 1)
        mpaL3WriteSideInfo(sideWriter, granules, queue.reservoirBytes());
    else
        mpaL3WriteSideInfoLsf(sideWriter, granules[0], queue.reservoirBytes());
    // The length is passed in bits, and the fields must be complete before the checksum is taken.
    mpaStoreFrameCrc(sideData, 8 * header.sideInfoBytes());

    std::array<uint8_t, kMaxMainBytes> mainData;
    return queue.mpaL3QueueFrame(sideData, mpaL3WriteMainData(granules, tables, mainData), header.frameBytes(), out);
}

} // namespace vek::mpa::encoder
