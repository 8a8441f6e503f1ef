// The side information of Layer III, clause 2.4.1.7 of ISO/IEC 11172-3 and of ISO/IEC 13818-3.
#pragma once

#include "codecs/mpa/common/block_windows.h"
#include "codecs/mpa/common/frame_header.h"

#include <array>

namespace vek::mpa::decoder {

/// How a granule is divided into scale-factor bands.
enum class BlockKind { Long, Short, Mixed };

/// How one channel of one granule is coded.
struct GranuleInfo {
    int part23Length; ///< The bits of its scale factors and Huffman codes.
    int bigValues;    ///< In pairs.
    int globalGain;
    int scalefacCompress;
    BlockType blockType;
    bool mixedBlock; ///< The lowest two subbands are normal blocks, whatever the type.
    std::array<int, 3> tableSelect;
    std::array<int, kShortWindows> subblockGain;
    int region0Count;
    int region1Count;
    bool preflag; ///< In MPEG-2 it comes with the scale factors.
    int scalefacScale;
    int count1Table;
    int scfsiBits; ///< The band groups that keep the scale factors of the granule before, the lowest in bit 3.

    BlockKind kind() const {
        return blockType != BLOCK_SHORT ? BlockKind::Long : mixedBlock ? BlockKind::Mixed : BlockKind::Short;
    }
};

struct SideInfo {
    int mainDataBegin; ///< How many bytes of the main data came with earlier frames.
    std::array<std::array<GranuleInfo, kMaxBaseChannels>, 2> granules;
};

// For MPEG-1, and for the low sampling frequencies. False when a granule switches to the normal window.
bool mpaL3ReadSideInfo(BitReader reader, int channels, SideInfo& side);
bool mpaL3ReadSideInfoLsf(BitReader reader, int channels, SideInfo& side);

} // namespace vek::mpa::decoder
