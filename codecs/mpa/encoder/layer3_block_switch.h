// Layer III: finds attacks one granule ahead, and surrounds them with short blocks.
#pragma once

#include "codecs/mpa/encoder/layer3_granule.h"

namespace vek::mpa::encoder {

/// The energy of a range of subbands, followed from one short window to the next.
struct EnergyTrack {
    float average = 0;
    float previous = 0;
};

struct BlockSwitch {
    EnergyTrack high;
    EnergyTrack total;
    bool attackAhead = false;
    int attackWindow = 0; ///< Of the granule being coded.
    int attackWindowAhead = 0;
    BlockType pendingType = BLOCK_NORMAL; ///< What the next granule will be, unless an attack follows it.
};

/// Moves on to a new granule and looks for an attack in the one after it. The upper half of the coded subbands shows
/// an attack by rising `attackFactor` times above its average.
void mpaL3DetectAttack(BlockSwitch& state, SubbandHistory subbands, int bandLimitSubbands, float attackFactor);

/// The type of the granule being coded. The sequence is normal, start, one or more short, stop.
BlockType chooseBlockType(BlockSwitch& state, bool attackAhead);

} // namespace vek::mpa::encoder
