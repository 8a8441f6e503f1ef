// The excitation of frames without speech, which the encoder and the decoder build alike: G.729 Annex B clause B.4.4.
#pragma once

#include "codecs/speech/g729/adaptive_codebook.h"

namespace vek::g729 {

/// Both ends restart the generator in every speech frame.
inline constexpr uint16_t kComfortNoiseSeed = 11111;

/// The RMS of the excitation, by the energy index of a SID frame.
inline constexpr std::array<float, 32> kSidGains{
    0.502F,   1.262F,   2.0F,     3.17F,     5.024F,    7.962F,    12.619F,  15.887F,   20.0F,     25.179F,   31.698F,
    39.905F,  50.238F,  63.246F,  79.621F,   100.237F,  126.191F,  158.866F, 200.0F,    251.785F,  316.979F,  399.052F,
    502.377F, 632.456F, 796.214F, 1002.374F, 1261.915F, 1588.656F, 2000.0F,  2517.851F, 3169.786F, 3990.525F,
};

struct SidEnergy {
    int32_t index;
    float decibels;
};

/// Steps of 4 dB up to 14 dB, and of 2 dB above.
SidEnergy g729QuantizeSidGain(float energy);

/// The gain starts at the SID frame's, and follows later ones slowly.
constexpr float nextComfortNoiseGain(float gain, float sidGain, bool afterSpeech) {
    return afterSpeech ? sidGain : 0.875F * gain + 0.125F * sidGain;
}

/// Roughly Gaussian, with a deviation of 1.
float g729RandomNumber(uint16_t& seed);

/// What a subframe of noise was built from, for the histories that follow every subframe.
struct NoiseSubframe {
    int32_t lag;
    Gains gains;
};

/// Fills the current frame of `excitation` with noise of RMS `gain`. A gain of 0 draws no random numbers.
PerSubframe<NoiseSubframe> g729ComfortNoiseExcitation(ExcitationBuffer& excitation, float gain, uint16_t& seed);

} // namespace vek::g729
