// The searches of the algebraic codebooks. Each returns the words from which `decodeFixedVector` builds its choice.
#pragma once

#include "codecs/speech/g729/pulse_search.h"

namespace vek::g729 {

/// The part of the search budget that a frame starts with, and that its first subframe may leave to the second.
inline constexpr int32_t kAcelpExtraPerFrame = 30;

/// G.729 clause 3.8.1: tries the fourth pulse wherever the first three are promising, while the budget lasts.
PulseWords g729AcelpSearch(const PulseTables& tables, int32_t& acelpExtra, int subframe);

/// Annex A clause A.3.8.1: places the pulses two at a time, in 320 tries.
PulseWords g729AcelpSearchFast(const PulseTables& tables);

/// Annex D clause D.5.8: tries every pair.
PulseWords g729AcelpSearch6k4(const PulseTables& tables);

/// At 11.8 kbit/s the signs and the first pulses follow both the target and what the pitch leaves of the LP residual.
Subframe pulsePreference11k8(const Subframe& backwardTarget, const Subframe& longTermResidual);

/// Annex E clause E.3.10: places ten pulses, or twelve in a backward frame, two at a time and from three starts.
PulseWords g729AcelpSearch11k8(const PulseTables& tables, const Subframe& preference, LpcMode lpcMode);

} // namespace vek::g729
