// Layer II: how the bits of a frame are shared among the subbands, and where intensity stereo begins.
#pragma once

#include "codecs/mpa/encoder/subband_frame.h"

namespace vek::mpa::encoder {

/// The bits that a frame would need to keep the noise of its base channels masked.
int mpaL2AllocFieldBits(const ChannelGroup& base, int psySubbands);

/// If two channels need more bits than the frame has, turns `header` to joint stereo with the highest bound that
/// suffices, or else the lowest.
void chooseIntensityBound(MpaFrameHeader& header, std::span<const SubbandChannel> base, int psySubbands);

/// Spends `bits` on the scale factors and samples of all `channels`, neediest subband first. Where there is an
/// intensity region, they are two.
void mpaL2AllocateBits(std::span<SubbandChannel> channels, int intensityBoundSubband, int psySubbands, int bits);

} // namespace vek::mpa::encoder
