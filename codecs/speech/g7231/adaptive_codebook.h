// The five-tap pitch predictor, which continues the past excitation (G.723.1, 2.18).
#pragma once

#include "codecs/speech/g7231/adaptive_gain_tables.h"
#include "codecs/speech/g7231/frame_format.h"
#include "dsp/status.h"

namespace vek::g7231 {

/// The outer tap of a longer lag would lie before the history.
inline constexpr int kMaxCentreLag = kHistorySamples - kPitchTaps / 2;

/// What the taps slide over: the two samples before the last pitch period, then that period again and again.
inline constexpr int kWindowSamples = kSubframeSamples + kPitchTaps - 1;

/// `history` is the 145 samples before the subframe.
void g7231AdaptiveWindow(const int16_t* history, int lag, int16_t* window);

/// The predictor's 60 samples.
DspStatus g7231AdaptiveCodebookVector(int openLoopLag, int lagOffset, int gainIndex, const int16_t* history,
                                      int16_t* vector, int32_t rateCode);

/// The same for a subframe of a frame.
void decodeAdaptiveVector(const G7231FrameParams& params, int subframe, const int16_t* history, int16_t* vector);

/// The excitation of a subframe: twice the fixed vector plus the adaptive one.
void mixExcitation(const Subframe& fixed, const Subframe& adaptive, int16_t* excitation);

} // namespace vek::g7231
