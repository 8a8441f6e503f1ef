// Layer II, ISO/IEC 11172-3 clause 2.4.3.3, with the multichannel extension.
#pragma once

#include "codecs/mpa/decoder/pcm_output.h"
#include "codecs/mpa/multichannel/reconstruction.h"

namespace vek::mpa::decoder {

struct Layer2State {
    alignas(F32x8) ChannelSamples subbandSamples;
    ChannelCodes codes;
    Extension extension; ///< Of the last frame.
    PredictionHistory predictionHistory;
    LfeHistory lfeHistory;
    int32_t lfeMode;
};

/// Turns a frame into the subband samples of all its channels. False when its CRC fails or no allocation table fits.
bool mpaL2DecodeFrame(Layer2State& state, const MpaFrameHeader& header, std::span<const uint8_t> frame);

/// Writes those channels, of which there must be no more than two: the base, then the extension or the LFE.
void mpaL2Synthesize(Layer2State& state, int baseChannels, PcmOutput& output, int16_t* pcm);

} // namespace vek::mpa::decoder
