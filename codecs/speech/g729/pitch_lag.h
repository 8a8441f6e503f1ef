// The pitch words of a frame, and the lags that stand in for lost ones: G.729 clauses 3.7.2, 4.1.3 and 4.4.
#pragma once

#include "codecs/speech/g729/frame_format.h"
#include "codecs/speech/g729/lag_correlation.h"

namespace vek::g729 {

/// From this lag on, a first subframe's has no fraction.
inline constexpr int32_t kFirstWholeOnlyLag = 85;

// At 6.4 kbit/s a second subframe's lag has fractions only between these offsets into its range.
inline constexpr int32_t kFirstFineOffset = 3;
inline constexpr int32_t kLastFineOffset = 6;

constexpr PitchLag lagFromThirds(int32_t thirds) {
    const int32_t whole = (thirds + 1) / 3;
    return {whole, thirds - 3 * whole};
}

/// Three lags to each side, moved as far as it takes to stay within 20..143.
LagRange lagsAround(int32_t lag);

/// The ten lags that a second subframe can code, given the first subframe's.
LagRange secondSubframeLags(int32_t firstLag);

int32_t encodeFirstLag(PitchLag lag);
int32_t encodeSecondLag(PitchLag lag, LagRange range, G729FrameType type);

/// The lag that a subframe's sound pitch word gives. A second subframe's word counts from `firstLag`, the lag that the
/// first subframe used, whether sent or concealed; a first subframe's word needs none.
PitchLag g729DecodePitchLag(const G729FrameParams& params, int sub, int32_t firstLag);

/// The lag of a subframe whose word is lost. Except at 11.8 kbit/s it has no fraction, and the next is one longer.
PitchLag concealPitchLag(PitchLag& previousLag, G729FrameType type);

/// Notices when a steady lag jumps to a multiple of itself, which would be a poor one to repeat in an erasure.
struct LagTracker {
    int32_t trackedLag;
    int32_t lagTrackCount; ///< How steady the lag has been, 0..7.
    PitchLag trackSavedLag;
};

/// Returns `lag`, or the steady lag of which it is a multiple or a fraction.
PitchLag g729TrackPitchLag(PitchLag lag, LagTracker& tracker);

} // namespace vek::g729
