// Layers I and II: the scale factors and the sample codes, ISO/IEC 11172-3 clauses C.1.5.1 and C.1.5.2.
#pragma once

#include "codecs/mpa/encoder/subband_frame.h"

namespace vek::mpa::encoder {

/// The smallest scale factor above `peak`, or else the largest there is.
int scaleFactorFor(float peak);

/// Finds the scale factors of the first `parts` runs of twelve slots. The subbands from `subbandLimit` on get none.
void findScaleFactors(SubbandChannel& channel, int parts, int subbandLimit);

/// Fills the codes of the subbands that have an allocation. A sample beyond its scale factor saturates.
void quantizeSamples(SubbandChannel& channel, const ScaleFactors& scaleFactors, int parts);

/// The same for one sample.
int32_t quantizeSample(float sample, int scaleFactor, const QuantizationClass& quantization);

} // namespace vek::mpa::encoder
