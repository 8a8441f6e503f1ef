// The forward LP analysis of a frame: G.729 clauses 3.2.1 and 3.2.3.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

/// Two lags more than the filter needs, for the voice detector.
using Autocorrelation = std::array<float, kOrder + 3>;

/// The frame with the samples around it that the analysis sees.
using SpeechBuffer = std::array<float, kAnalysisSamples>;

/// The autocorrelation of the windowed speech. Its first value is at least 1.
Autocorrelation g729LpAnalysis(const SpeechBuffer& speech);

/// Widens the resonances and adds a floor of white noise, which keeps the recursion well conditioned.
Autocorrelation applyLagWindow(Autocorrelation autocorrelation);

/// The roots of the filter's sum and difference polynomials, or `previous` when not all ten are found.
Lsp g729LpcToLsp(const LpFilter& filter, const Lsp& previous);

/// The same with the coarser search of Annex A.
Lsp g729LpcToLspFast(const LpFilter& filter, const Lsp& previous);

} // namespace vek::g729
