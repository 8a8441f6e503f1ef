// The fields of a frame, and their place in its bytes (G.723.1, 4 and A.5).
#pragma once

#include "codecs/speech/g7231/dimensions.h"

namespace vek::g7231 {

/// The longest open-loop lag that a frame can carry.
inline constexpr int kMaxCodedLag = 141;

/// The lag offset that leaves the open-loop lag as it is.
inline constexpr int16_t kCentreOffset = 1;

struct G7231FrameParams {
    int16_t erased = 0; ///< 1 when the frame was lost or is invalid.
    FrameKind frameKind = FrameKind::Untransmitted;
    Rate rate = Rate::Kbit6k3;
    uint32_t lspIndex = 0;                    ///< A byte for each band, the first band on top.
    std::array<int16_t, 2> openLoopLag{};     ///< 18..141, for two subframes each.
    PerSubframe<int16_t> lagOffset{};         ///< 0..3; `kCentreOffset` in the even subframes.
    PerSubframe<int16_t> adaptiveGainIndex{}; ///< Into the table that `usesShortLagGains` chooses.
    PerSubframe<int16_t> fixedGainIndex{};    ///< In a SID frame the first is the noise level, 0..63.
    PerSubframe<int16_t> grid{};              ///< 1 when the pulses lie on the odd samples.
    PerSubframe<int16_t> pulseTrain{};        ///< 6.3 kbit/s: 1 when the pulses repeat at the open-loop lag.
    PerSubframe<int16_t> signs{};
    PerSubframe<uint32_t> positions{};

    int16_t lagOf(int subframe) const { return openLoopLag[subframe / 2]; }
};

/// The lag of the pitch predictor's middle tap.
constexpr int centreLag(int openLoopLag, int lagOffset) {
    return openLoopLag + lagOffset - kCentreOffset;
}

/// Whether the subframe gives up half of the adaptive gains, and spends the bit on the pulse train.
constexpr bool usesShortLagGains(int openLoopLag, int32_t rateCode) {
    return rateCode == kRateCode6k3 && openLoopLag < kShortLagLimit;
}

/// Writes as many bytes as the frame's type has.
void g7231PackFrame(const G7231FrameParams& params, uint8_t* frame);

/// Reads as many bytes as the frame's type has. A lag or gain beyond its range sets `erased`.
void g7231UnpackFrame(const uint8_t* frame, G7231FrameParams& params);

} // namespace vek::g7231
