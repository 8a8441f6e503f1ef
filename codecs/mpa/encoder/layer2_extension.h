// The multichannel extension of ISO/IEC 13818-3 as the encoder writes it: a centre, with or without two surround
// channels and the LFE, each sent as it is, without crosstalk or prediction.
#pragma once

#include "codecs/mpa/encoder/input_channels.h"
#include "codecs/mpa/encoder/subband_frame.h"
#include "codecs/mpa/multichannel/lfe_filter.h"

#include <optional>

namespace vek::mpa::encoder {

struct QuantizedLfe {
    int lfeScaleFactor;
    std::array<int32_t, kLfeSamples> lfeSamples;
};

struct Extension {
    ChannelGroup group;
    std::optional<QuantizedLfe> lfe;
};

/// Weights the three or five channels so that their mix cannot overload.
void mpaMcNormalize(std::span<SubbandChannel> channels);

/// Mixes the others into left and right, which makes the pair that an ordinary decoder plays.
void mpaMcMatrix(std::span<SubbandChannel> channels);

/// Gives left and right, in each subband, the highest signal-to-mask ratio of the channels that are mixed into them.
/// Else a subband that only the centre fills would be missing from the pair, and dematrixing would put it in both.
void inheritRatios(std::span<SubbandChannel> channels);

/// Decimates the newest frame of the LFE to twelve samples, and codes these.
QuantizedLfe mpaQuantizeLfe(const InputChannel& input);

/// What the extension takes whatever its channels are allocated.
int fixedBitsOf(const Extension& extension);

/// Writes the extension, with its CRC, `position` bits into a frame that holds zeros from there on.
void writeExtension(const Extension& extension, std::span<uint8_t> frame, size_t position);

} // namespace vek::mpa::encoder
