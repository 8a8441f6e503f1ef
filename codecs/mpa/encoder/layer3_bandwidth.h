// What the bit rate of a Layer III stream can afford: its bandwidth, and the noise in each band.
#pragma once

#include "codecs/mpa/encoder/layer3_granule.h"
#include "codecs/mpa/encoder/stream_setup.h"

namespace vek::mpa::encoder {

struct Bandwidth {
    int bandLimitSubbands;
    int longLimitLines;
    int shortLimitLines; ///< In each window.
    GranuleBands longBands;
    GranuleBands shortBands;
};

/// The critical-band rate of a frequency, in bark.
double barkOf(double hertz);

/// The kbit/s that would give a channel as many bits a sample at 44100 Hz.
double normalisedBitrate(const MpaStreamSetup& stream);

Bandwidth chooseBandwidth(const MpaStreamSetup& stream, int meanGranuleBits);

} // namespace vek::mpa::encoder
