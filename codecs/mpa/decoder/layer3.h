// Layer III, clause 2.4.3.4 of ISO/IEC 11172-3 and clause 2.4.3.2 of ISO/IEC 13818-3.
#pragma once

#include "codecs/mpa/common/status.h"
#include "codecs/mpa/decoder/hybrid_synthesis.h"
#include "codecs/mpa/decoder/pcm_output.h"
#include "codecs/mpa/decoder/reservoir.h"
#include "codecs/mpa/decoder/scale_factors.h"

namespace vek::mpa::decoder {

struct Layer3State {
    alignas(F32x8) std::array<GranuleSamples, kMaxBaseChannels> overlap;
    std::array<ScaleFactors, kMaxBaseChannels> scalefac;
    Reservoir reservoir;
};

/// `MPA_STATUS_NO_FRAME` when the frame's main data is not in the reservoir, `MPA_STATUS_BAD_FRAME` when the frame is
/// corrupt. What it brings to the reservoir is kept for later frames in either case.
MpaStatus mpaL3DecodeFrame(Layer3State& state, const MpaFrameHeader& header, std::span<const uint8_t> frame,
                           PcmOutput& output, int16_t* pcm);

} // namespace vek::mpa::decoder
