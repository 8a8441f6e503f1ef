// Between the three forms of a forward filter: coefficients, LSPs and LSFs. G.729 clauses 3.2.3 to 3.2.6.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

// A flat spectrum, from which every stream starts.
inline constexpr Lsp kStartLsp{0.9595F,  0.8413F,  0.6549F,  0.4154F,  0.1423F,
                               -0.1423F, -0.4154F, -0.6549F, -0.8413F, -0.9595F};
inline constexpr Lsf kStartLsf{0.285599F, 0.571199F, 0.856798F, 1.142397F, 1.427997F,
                               1.713596F, 1.999195F, 2.284795F, 2.570394F, 2.855993F};

Lsp g729LsfToLsp(const Lsf& lsf);
Lsf g729LspToLsf(const Lsp& lsp);
LpFilter g729LspToLpc(const Lsp& lsp);

/// The LSPs of a frame's first subframe: halfway from the last frame's, unless that frame's filter was a backward one.
Lsp firstSubframeLsp(const Lsp& previous, const Lsp& current, LpcMode previousMode = LpcMode::Forward);

/// The filters of the two subframes, by that rule.
PerSubframe<LpFilter> interpolateFilters(const Lsp& previous, const Lsp& current,
                                         LpcMode previousMode = LpcMode::Forward);

} // namespace vek::g729
