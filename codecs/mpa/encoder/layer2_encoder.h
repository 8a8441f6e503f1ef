// The Layer II encoder: its state, and the order of its stages.
#pragma once

#include "codecs/mpa/encoder/psycho_model.h"

namespace vek::mpa::encoder {

inline constexpr int kLayer2Delay = kFilterBankDelay;

struct Layer2Encoder {
    PsychoModel model;

    /// Left, right, centre, left surround and right surround. In joint stereo the third holds the mean of the first
    /// two.
    std::array<SubbandChannel, kMaxChannelSlots> channels;
};

/// `psychoArea` has `psychoAreaBytes`.
void mpaL2EncoderInit(Layer2Encoder& encoder, const MpaStreamSetup& stream, uint8_t* psychoArea);

/// Codes a frame of PCM into one frame of the stream, and returns its length.
int encodeFrame(Layer2Encoder& encoder, const MpaStreamSetup& stream, InputChannels& input, const int16_t* pcm,
                uint8_t* out);

} // namespace vek::mpa::encoder
