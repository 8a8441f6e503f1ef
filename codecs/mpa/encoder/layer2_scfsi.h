// Layer II: which of a subband's three scale factors are sent, ISO/IEC 11172-3 clause C.1.5.2.5.
#pragma once

#include "codecs/mpa/encoder/subband_frame.h"

namespace vek::mpa::encoder {

/// Lets parts whose scale factors are close share the larger one, and sets `scfsi` to match.
void mpaL2ChooseScfsi(SubbandChannel& channel);

} // namespace vek::mpa::encoder
