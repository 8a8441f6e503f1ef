// Layer III: middle/side stereo.
#pragma once

#include "codecs/mpa/encoder/layer3_granule.h"

#include <span>

namespace vek::mpa::encoder {

void convertToMiddleSide(Granule& granule);

/// Takes the measured granules of a frame in left and right. Unless these need clearly less PE than middle and side, or
/// differ in their block types, converts their lines and descriptors and returns true.
bool mpaL3DecideMsStereo(std::span<Granule> granules);

} // namespace vek::mpa::encoder
