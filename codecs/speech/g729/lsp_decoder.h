// From codebook indices to LSFs: G.729 clauses 3.2.4, 4.1.1 and 4.4.1. The encoder's quantizers share these steps.
#pragma once

#include "codecs/speech/g729/frame_format.h"
#include "codecs/speech/g729/lsf_tables.h"
#include "dsp/status.h"

namespace vek::g729 {

// What keeps a filter stable, in radians.
inline constexpr float kLowestLsf = 0.005F;
inline constexpr float kHighestLsf = 3.135F;
inline constexpr float kLeastLsfGap = 0.0392F;

/// The second stage codes the values below this index apart from the rest.
inline constexpr int kLsfSplit = kOrder / 2;

/// The sum of the two stages. DSP_STATUS_OUT_OF_RANGE for an index outside its codebook.
DspStatus g729LspCodebookVector(const LspIndices& indices, Lsf& vector);

/// That sum with close neighbours moved apart: what a speech frame adds to the prediction.
Lsf spacedCodebookVector(const LspIndices& indices);

/// The codebook vector that would give exactly `lsf`.
Lsf predictionResidual(const LsfPredictor& predictor, const LsfPredictorMemory& memory, const Lsf& lsf);

/// Raises the first LSF to the lowest, each other to `gap` above the one before, and lowers the last to the highest.
void keepApart(Lsf& lsf, float gap);

/// The LSFs of a speech frame. Its codebook vector enters `memory`.
Lsf g729DecodeLsp(const LspIndices& indices, LsfPredictorMemory& memory);

/// The LSPs of a SID frame. Its codebook vector enters `memory`.
Lsp g729DecodeSidLsp(const SidIndices& indices, LsfPredictorMemory& memory);

/// Moves `memory` on as if an erased frame had carried `lsf`. DSP_STATUS_BAD_LAG for a predictor other than 0 and 1.
DspStatus g729UpdateLspPredictorMemory(int32_t predictor, LsfPredictorMemory& memory, const Lsf& lsf);

} // namespace vek::g729
