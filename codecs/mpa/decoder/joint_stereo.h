// Middle/side and intensity stereo: clause 2.4.3.4.9 of ISO/IEC 11172-3, clause 2.4.3.2 of ISO/IEC 13818-3.
#pragma once

#include "codecs/mpa/decoder/scale_factors.h"

namespace vek::mpa::decoder {

/// Turns the two spectra into left and right with the tools that the header names. `info` and `factors` are those of
/// the second channel, whose scale factors are the intensity positions.
void mpaL3DecodeStereo(const MpaFrameHeader& header, const GranuleInfo& info, const ScaleFactors& factors,
                       Spectrum& left, Spectrum& right);

} // namespace vek::mpa::decoder
