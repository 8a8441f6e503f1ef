// The long-term post-filter, which deepens the valleys between the harmonics of the pitch: G.729 clause 4.2.1.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

/// How far before its subframe the filter reads, at the longest lag that a frame can carry.
inline constexpr int kPitchPostfilterReach = 153;

/// Adds to `residual` its own past at a delay near `lag`, with at most `weight` times its level. Returns the delay, or
/// 0 when the subframe is not periodic enough and `output` is a copy.
int32_t g729PitchPostfilter(int32_t lag, float weight, SubframeView residual, Subframe& output);

} // namespace vek::g729
