// Layer III rate control: how many bits each granule and channel may spend.
#pragma once

#include "codecs/mpa/encoder/layer3_granule.h"
#include "codecs/mpa/encoder/layer3_huffman.h"
#include "codecs/mpa/encoder/stream_setup.h"

namespace vek::mpa::encoder {

/// The span in which the PE of recent granules lay. A granule near its top gets more bits than one near its bottom.
struct PeRange {
    float peLow;
    float peHigh;

    float positionOf(float pe) const;
    void follow(float pe);
};

struct BitBudget {
    int id; ///< Of the header.
    bool vbr;
    int meanGranuleBits; ///< What the configured bit rate leaves for the main data of a granule.
    int maxGranuleBits;  ///< The same for the highest bit rate.
    int maxReservoirBits;

    /// Saved by earlier granules. With a variable bit rate this is only an account, and has no practical limit.
    int reservoirBits;
    int owedBits; ///< With a variable bit rate: the end of the last frame, which is lost unless this frame fills it.

    PeRange range;
    float peAverage; ///< The PE that a bit has lately bought.
};

/// The bits that a frame of `frameLength` bytes has for the main data of each granule.
int granuleBitsOf(const MpaFrameHeader& header, int frameLength);

BitBudget startBudget(const MpaStreamSetup& stream, int longLimitLines, int maxReservoirBytes);

/// Starts a frame whose main data can begin `reservoirBytes` before its header.
void mpaL3ResetFrame(BitBudget& budget, int reservoirBytes);

/// Quantizes the channels of a measured granule, and returns the bits of its main data.
int mpaL3EncodeGranule(BitBudget& budget, const HuffmanTables& tables, Granule& granule);

} // namespace vek::mpa::encoder
