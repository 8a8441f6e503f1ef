// Smears the two pulses of a 6.4 kbit/s subframe, which would be heard as such in unvoiced speech: G.729 Annex D.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

struct G729PhaseDispersionState {
    int32_t previousState;           ///< 0 for strong dispersion, 1 for medium, 2 for none.
    std::array<float, 6> pitchGains; ///< Newest first.
    float previousCodeGain;
    int32_t onset; ///< The subframes for which a jump in the code gain still counts.
};

/// Records a subframe that was not dispersed.
void g729ShiftGainHistory(G729PhaseDispersionState& state, Gains gains);

/// The excitation with its fixed vector dispersed. It is for the synthesis filter only, not for the adaptive codebook.
Subframe g729PhaseDispersion(G729PhaseDispersionState& state, SubframeView excitation, Gains gains,
                             const Subframe& fixedVector);

} // namespace vek::g729
