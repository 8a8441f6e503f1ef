// Layer I, ISO/IEC 11172-3 clause 2.4.3.2.
#pragma once

#include "codecs/mpa/common/frame_header.h"
#include "codecs/mpa/decoder/pcm_output.h"

namespace vek::mpa::decoder {

/// No frame is refused; time slots that do not end within it are silent.
void mpaL1DecodeFrame(const MpaFrameHeader& header, std::span<const uint8_t> frame, PcmOutput& output, int16_t* pcm);

} // namespace vek::mpa::decoder
