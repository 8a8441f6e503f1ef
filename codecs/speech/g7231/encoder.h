#pragma once

#include "codecs/speech/g7231/g7231.h"

namespace vek::g7231 {

/// The encoder behind `g7231EncodeFrame`, without its checks and at either rate.
void encodeFrame(G7231EncoderState& state, const int16_t* pcm, Rate rate, uint8_t* frame);

} // namespace vek::g7231
