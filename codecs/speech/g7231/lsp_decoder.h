// From a frame's LSP index to the synthesis filters of its subframes (G.723.1, 2.6 and 2.7).
#pragma once

#include "codecs/speech/g7231/dimensions.h"
#include "dsp/constant_math.h"
#include "dsp/status.h"

namespace vek::g7231 {

/// One period, Q14. Its first half is the scale of the LSPs, 128 units to a step.
inline constexpr auto kCosines = constant::tabulate<int16_t, 512>([](int step) {
    const double cosine = 16384 * constant::cosPi(step / 256.0);
    return cosine + (cosine < 0 ? -0.5 : 0.5);
});
inline constexpr int kLspStepBits = 7;

/// What the LSPs of the last frame predict for this one. An erased frame leans on them more.
Lsp predictLsp(const int16_t* previous, bool erased);

/// `indices` names an entry of each band; an erased frame has none. Warns with `DSP_STATUS_WARN_UNSTABLE` when the LSPs
/// cannot be brought far enough apart.
DspStatus g7231DecodeLsp(const uint8_t* indices, const int16_t* previous, bool erased, int16_t* lsp);

/// The LSPs of a frame's 24-bit index, or `previous` when they are unusable.
Lsp decodeLspIndex(uint32_t index, const Lsp& previous, bool erased = false);

DspStatus g7231LspToLpc(const int16_t* lsp, int16_t* lpc);

/// The filters move from the previous frame's LSPs to this one's in four equal steps.
void g7231InterpolateLsp(const Lsp& current, const Lsp& previous, PerSubframe<SynthesisFilter>& filters);

} // namespace vek::g7231
