/*
 * Parses the side information, which precedes the main data and tells how to decode it. Both
 * readers clear the whole structure first, and fields that the stream leaves out depend on those
 * zeros. The fields are read strictly in stream order, since none of them can be found otherwise.
 */
#include "codecs/mpa/decoder/side_info.h"

#include "codecs/mpa/common/band_tables.h"

namespace vek::mpa::decoder {
namespace {

/// Switched windows have two regions, whose sizes are implied.
void readSwitchedWindows(BitReader& reader, GranuleInfo& info) {
    info.blockType = static_cast<BlockType>(reader.read(2));
    info.mixedBlock = reader.readFlag();
    info.tableSelect[0] = reader.read(5);
    info.tableSelect[1] = reader.read(5);
    for (int& gain : info.subblockGain)
        gain = reader.read(3);
    // Needs the block type and the mixed flag read above. With 22 long bands the counts are 8 and
    // 12 or 7 and 13, so the second region reaches the last line and the third is empty.
    info.region0Count = info.kind() == BlockKind::Short ? 8 : 7;
    info.region1Count = kLongBands - 2 - info.region0Count;
}

bool readGranuleInfo(BitReader& reader, bool lowRate, GranuleInfo& info) {
    info.part23Length = reader.read(12);
    info.bigValues = reader.read(9);
    info.globalGain = reader.read(8);
    info.scalefacCompress = reader.read(lowRate ? 9 : 4);
    const bool windowSwitching = reader.readFlag();
    // Both branches consume 22 bits, which keeps the size of the side information fixed.
    if (windowSwitching) {
        readSwitchedWindows(reader, info);
    } else {
        for (int& table : info.tableSelect)
            table = reader.read(5);
        info.region0Count = reader.read(4);
        info.region1Count = reader.read(3);
    }
    // At low rates the short circuit leaves the bit unread, as the stream has none there.
    info.preflag = !lowRate && reader.readFlag();
    info.scalefacScale = reader.read(1);
    info.count1Table = reader.read(1);
    return !windowSwitching || info.blockType != BLOCK_NORMAL;
}

} // namespace

bool mpaL3ReadSideInfo(BitReader reader, int channels, SideInfo& side) {
    side = {};
    side.mainDataBegin = reader.read(9);
    const int privateBits = channels == 1 ? 5 : 3;
    reader.skip(privateBits);
    // Only the second granule can keep scale factors, so the first one's bits stay 0.
    for (int channel = 0; channel < channels; ++channel)
        side.granules[1][channel].scfsiBits = reader.read(4);
    for (auto& granule : side.granules)
        for (int channel = 0; channel < channels; ++channel)
            if (!readGranuleInfo(reader, false, granule[channel]))
                return false;
    return true;
}

bool mpaL3ReadSideInfoLsf(BitReader reader, int channels, SideInfo& side) {
    side = {};
    side.mainDataBegin = reader.read(8);
    const int privateBits = channels;
    reader.skip(privateBits);
    for (int channel = 0; channel < channels; ++channel)
        if (!readGranuleInfo(reader, true, side.granules[0][channel]))
            return false;
    return true;
}

} // namespace vek::mpa::decoder
