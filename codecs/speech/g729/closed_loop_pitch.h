// The lag and the gain with which the past excitation best matches a subframe's target: G.729 clauses 3.7 and A.3.7.
#pragma once

#include "codecs/speech/g729/frame_format.h"
#include "codecs/speech/g729/lag_correlation.h"

namespace vek::g729 {

/// What a subframe's excitation should become in the weighted domain, and the filter that takes it there.
struct SubframeTarget {
    Subframe signal;
    Subframe impulseResponse; ///< Starts with 1.
};

/// An excitation through that filter, from rest.
Subframe filterExcitation(SubframeView excitation, const Subframe& impulseResponse);

/// The target through the filter's transpose: its correlation with the response to a pulse at each position.
Subframe backwardFilter(const Subframe& target, const Subframe& impulseResponse);

/// `excitation` holds the LP residual, which stands in for it where a lag is shorter than the subframe; the past
/// excitation lies before it. A fraction may take the result one sample outside `lags`.
PitchLag g729ClosedLoopPitch(SubframeView excitation, LagRange lags, const SubframeTarget& target, int subframe,
                             G729FrameType type);

/// The same without regard to each candidate's energy. It leaves the lag's adaptive vector in `excitation`.
PitchLag g729ClosedLoopPitchFast(SubframeSpan excitation, LagRange lags, const SubframeTarget& target, int subframe);

/// The weighted error of a subframe as a function of its gains, less a constant:
/// pitchSquared gp^2 + pitch gp + codeSquared gc^2 + code gc + product gp gc.
struct ErrorTerms {
    float pitchSquared;
    float pitch;
    float codeSquared;
    float code;
    float product;
};

/// The best gain of the filtered adaptive vector alone, within 0..1.2. Fills in the two terms of the pitch gain.
float g729PitchGain(const Subframe& target, const Subframe& filteredAdaptive, ErrorTerms& terms);

} // namespace vek::g729
