// The Layer I encoder. It has no joint stereo.
#pragma once

#include "codecs/mpa/encoder/psycho_model.h"

namespace vek::mpa::encoder {

/// The filter bank runs this many samples behind the input, nearer to the middle of the model's window.
inline constexpr int kLayer1Lag = 64;
inline constexpr int kLayer1Delay = kFilterBankDelay + kLayer1Lag;

struct Layer1Encoder {
    PsychoModel model;
    std::array<SubbandChannel, kMaxBaseChannels> channels;
};

/// `psychoArea` has `psychoAreaBytes`.
void mpaL1EncoderInit(Layer1Encoder& encoder, const MpaStreamSetup& stream, uint8_t* psychoArea);

/// Codes a frame of PCM into one frame of the stream, and returns its length.
int encodeFrame(Layer1Encoder& encoder, const MpaStreamSetup& stream, InputChannels& input, const int16_t* pcm,
                uint8_t* out);

} // namespace vek::mpa::encoder
