// Layer III: from the steps of the bands to one global step and the scale factors.
#pragma once

#include "codecs/mpa/encoder/layer3_steps.h"

namespace vek::mpa::encoder {

/// Brings the steps as close together as scale factors can span, chooses `preflag` and `scalefacScale`, and returns the
/// coarsest step. Without a coded band that is `kFinestStep`.
int mpaL3LimitStepSpread(std::span<BandStep> steps, bool preflagAllowed, GranuleCoding& coding);

/// Sets the scale factors that take the bands from `globalStep` to their own steps.
void chooseScaleFactors(std::span<const BandStep> steps, int globalStep, GranuleCoding& coding);

/// How many steps finer than the global step a band is coded.
int stepsFiner(const GranuleCoding& coding, int band);

/// Chooses the widths of the scale factors' fields, and sets `scalefacCompress` and `part2Length`.
void mpaL3ScaleFactorBits(GranuleChannel& channel, int id);

} // namespace vek::mpa::encoder
