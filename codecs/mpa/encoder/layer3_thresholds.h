// Layer III: the masking threshold of each band, from the MDCT lines themselves.
#pragma once

#include "codecs/mpa/common/frame_header.h"
#include "codecs/mpa/encoder/layer3_granule.h"
#include "codecs/mpa/encoder/partitions.h"

namespace vek::mpa::encoder {

/// The partitions of a long granule, or of one short window.
struct MaskingPartitions {
    Partitions partitions;
    PartitionValues absoluteThresholds;
};

struct MaskingModel {
    MaskingPartitions longBlocks;
    MaskingPartitions shortBlocks;
};

/// The earlier thresholds of one channel, by which pre-echo is held down.
struct MaskingHistory {
    PartitionValues longThresholds;
    PartitionValues firstWindowThresholds;
    BlockType blockType;
};

void mpaL3PsychoModelInit(MaskingModel& model, const MpaFrameHeader& header);
void mpaL3PsychoModelReset(MaskingHistory& history, const MaskingModel& model);

/// Fills the thresholds of the channel's descriptor.
void findThresholds(MaskingHistory& history, const MaskingModel& model, GranuleChannel& channel);

} // namespace vek::mpa::encoder
