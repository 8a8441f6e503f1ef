// Layer III frames built by hand.
#pragma once

#include "codecs/mpa/common/block_windows.h"
#include "codecs/mpa/common/crc.h"
#include "codecs/mpa/common/frame_header.h"
#include "codecs/mpa/common/huffman_codes.h"
#include "tests/support/signals.h"

#include <cstdlib>

namespace vek::test {

/// One channel of one granule.
struct Layer3Channel {
    std::vector<int> lines; ///< An even number of them, up to 15 in magnitude.
    mpa::BlockType blockType = mpa::BLOCK_NORMAL;
    bool mixedBlock = false;
    int scalefacCompress = 0;
    std::vector<int> scaleFactors = {}; ///< Of three bits each, which `scalefacCompress` must say.
    int globalGain = 180;
};

inline void writeMainData(BitWriter& writer, const Layer3Channel& channel) {
    for (const int scaleFactor : channel.scaleFactors)
        writer.write(scaleFactor, 3);
    for (size_t i = 0; i < channel.lines.size(); i += 2) {
        const int x = channel.lines[i], y = channel.lines[i + 1];
        const auto [code, length] = mpa::kHuffmanTable15[16 * std::abs(x) + std::abs(y)];
        writer.write(code, length);
        writer.write(x < 0, x != 0);
        writer.write(y < 0, y != 0);
    }
}

inline void writeGranuleInfo(BitWriter& writer, const MpaFrameHeader& header, const Layer3Channel& channel) {
    BitWriter counter;
    writeMainData(counter, channel);
    writer.write(counter.position(), 12);
    writer.write(channel.lines.size() / 2, 9);
    writer.write(channel.globalGain, 8);
    writer.write(channel.scalefacCompress, header.id == 1 ? 4 : 9);
    writer.write(channel.blockType != mpa::BLOCK_NORMAL, 1);
    if (channel.blockType != mpa::BLOCK_NORMAL) {
        writer.write(channel.blockType << 1 | channel.mixedBlock, 3);
        writer.write(0b01111'01111'000'001'000, 19); // Table 15 twice, and a quieter second window.
    } else {
        writer.write(0b01111'01111'01111'1111'111, 22); // Table 15 thrice, and the longest regions.
    }
    writer.write(0, header.id == 1 ? 3 : 2);
}

/// `channels` are those of the first granule, then of any second.
inline Bytes layer3Frame(const MpaFrameHeader& header, const std::vector<Layer3Channel>& channels) {
    Bytes frame(header.frameBytes());
    BitWriter writer(frame);
    mpaWriteHeader(writer, header);
    writer.write(0, header.id == 1 ? 16 + 2 * header.channels() : 8 + header.channels());
    for (const Layer3Channel& channel : channels)
        writeGranuleInfo(writer, header, channel);
    for (const Layer3Channel& channel : channels)
        writeMainData(writer, channel);
    writer.flush();
    if (header.protection)
        mpaStoreFrameCrc(frame, 8 * header.sideInfoBytes());
    return frame;
}

} // namespace vek::test
