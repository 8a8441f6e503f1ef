// The searches of the LSF codebooks: G.729 clause 3.2.4, and Annex B clause B.4.2.2 for SID frames.
#pragma once

#include "codecs/speech/g729/frame_format.h"

namespace vek::g729 {

/// The indices from which `g729DecodeLsp` comes closest to `lsf`. Of equal choices the lowest is taken.
LspIndices g729QuantizeLsp(const Lsf& lsf, const LsfPredictorMemory& memory);

/// The same for `g729DecodeSidLsp`. The energy index is left 0.
SidIndices g729QuantizeSidLsp(const Lsf& lsf, const LsfPredictorMemory& memory);

} // namespace vek::g729
