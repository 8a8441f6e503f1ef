#pragma once

namespace vek::dsp {

/// Converts `frames` frames between 8 and 16 bits and between mono and stereo. A narrower sample is rounded down, and
/// so is the mean of two channels. The buffers must not overlap, and need no alignment.
void convertPcmBlock(unsigned frames, unsigned inChannels, const void* in, unsigned inBits, void* out,
                     unsigned outChannels, unsigned outBits);

} // namespace vek::dsp
