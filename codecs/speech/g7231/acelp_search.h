// The fixed codebook search at 5.3 kbit/s: algebraic code-excited linear prediction (G.723.1, 2.16).
//
// The impulse response of these stages is Q12.
#pragma once

#include "codecs/speech/g7231/fixed_codebook.h"

namespace vek::g7231 {

/// The trials that a frame may spend beyond the allowance of its subframes.
inline constexpr int16_t kAcelpSpareTrials = 120;

/// The side of the correlation matrix: a row for every slot of every track, in the order of their positions.
inline constexpr int kAcelpSteps = kAcelpPulses * kAcelpSlots;

/// How well a pulse at each of the first `count` positions, 60 at most, matches the target, in 14 bits.
DspStatus g7231CorrelateTargetImpulse(const int16_t* target, const int16_t* impulseResponse, int count,
                                      int16_t* correlations);

/// How much the responses to two pulses on the even grid overlap, normalised; it serves for the odd grid too.
DspStatus g7231ImpulseCorrelationMatrix(const int16_t* impulseResponse, int16_t* matrix);

/// Chooses a sample and an amplitude of 1 or -1 on each of the four tracks. The last pulse is only tried behind
/// promising first three; `spareTrials` carries the unused number of such trials from one subframe to the next.
DspStatus g7231AcelpSearch(const int16_t* correlations, const int16_t* matrix, int16_t* positions, int16_t* amplitudes,
                           int16_t* spareTrials);

/// Fills in the fixed codebook's fields of a subframe, and replaces the target with the vector that they stand for.
void searchAcelp(G7231FrameParams& params, int subframe, Subframe& target, Subframe impulseResponse,
                 int16_t& spareTrials);

} // namespace vek::g7231
