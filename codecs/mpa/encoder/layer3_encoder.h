// The Layer III encoder: its state, and the order of its stages.
#pragma once

#include "codecs/mpa/encoder/input_channels.h"
#include "codecs/mpa/encoder/layer3_bandwidth.h"
#include "codecs/mpa/encoder/layer3_block_switch.h"
#include "codecs/mpa/encoder/layer3_budget.h"
#include "codecs/mpa/encoder/layer3_queue.h"
#include "codecs/mpa/encoder/layer3_thresholds.h"

namespace vek::mpa::encoder {

/// One granule in which attacks are looked for ahead, and one by which the blocks overlap.
inline constexpr int kLayer3Delay = kFilterBankDelay + 2 * kGranuleLines;

struct Layer3Channel {
    /// The last two granules of earlier frames, then those of the newest frame.
    alignas(F32x8) std::array<float, (2 + kMaxGranules) * kGranuleLines> subbands;
    BlockSwitch blockSwitch;
    MaskingHistory masking;
};

struct Layer3Encoder {
    Bandwidth bandwidth;
    float attackFactor;
    MaskingModel maskingModel;
    HuffmanTables huffmanTables;

    std::array<Layer3Channel, kMaxBaseChannels> channels;
    std::array<Granule, kMaxGranules> granules;
    BitBudget budget;
    FrameQueue queue;
};

/// Sets up a zeroed encoder, which must not move afterwards.
void mpaL3EncoderInit(Layer3Encoder& encoder, const MpaStreamSetup& stream);

/// Codes a frame of PCM, and returns how many bytes of the stream that released into `out`.
int encodeFrame(Layer3Encoder& encoder, const MpaStreamSetup& stream, InputChannels& input, const int16_t* pcm,
                uint8_t* out);

} // namespace vek::mpa::encoder
