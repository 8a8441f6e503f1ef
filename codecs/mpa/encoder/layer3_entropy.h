// Layer III: perceptual entropy (PE), the measure of how many bits a granule needs.
#pragma once

#include "codecs/mpa/encoder/layer3_granule.h"

#include <span>

namespace vek::mpa::encoder {

/// Derives the logarithms and the PE of the bands from their energies and thresholds.
void mpaL3BandEntropy(BandDescriptor& descriptor, const GranuleBands& bands);

/// Completes the descriptor of a channel that has its lines and thresholds.
void measureBands(GranuleChannel& channel);

/// The sum over the bands that are not masked.
float channelPe(const GranuleChannel& channel);

/// Raises the thresholds of one channel, or of two that have the same bands, until their PE is down to `target`.
/// `msBandChoice` is null unless the channels are middle and side.
void mpaL3PerceptualEntropy(std::span<GranuleChannel> channels, float target, const PerBand<bool>* msBandChoice);

} // namespace vek::mpa::encoder
