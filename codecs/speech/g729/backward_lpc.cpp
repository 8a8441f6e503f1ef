/*
 * Derives a predictor from past synthesis, so that it need not be transmitted, and blends it with
 * the previous one. The history is windowed and correlated, with a decaying memory standing for
 * older samples; the result is solved, checked for range and bandwidth-expanded. The state keeps
 * the last usable filters as a fallback from frame to frame. Alongside, frame counters and a
 * coarse energy measure support the choice between the kinds of LPC.
 */
#include "codecs/speech/g729/backward_lpc.h"

#include "codecs/speech/g729/levinson.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/vector_arithmetic.h"
#include "codecs/speech/g729/window_tables.h"
#include "dsp/fft/correlation.h"

#include <bit>

namespace vek::g729 {
namespace {

/// How far the square of the window's exponential tail falls in one frame.
constexpr float kWindowDecay = 0.31640625F;

constexpr float kBandwidthExpansion = 0.98F;

/// The fixed-point codec cannot hold a coefficient of this size.
constexpr float kCoefficientLimit = 8;

/// The sums of segment[n] * segment[n - lag]. The 30 samples before the segment are read too.
BackwardAutocorrelation correlateWithPast(Signal segment) {
    const auto length = static_cast<int32_t>(segment.size());
    BackwardAutocorrelation sums;
    fltCrossCorrelateF32(segment.data(), length, segment.data() - kBackwardOrder, kBackwardOrder + length, sums.data(),
                         kBackwardOrder + 1, 0);
    // The second input starts 30 samples before the segment, so the first sum is that of lag 30
    // and the last that of lag 0.
    std::reverse(sums.begin(), sums.end());
    return sums;
}

} // namespace

bool LpcModeCounters::countFrame(LpcMode mode) {
    ++(mode == LpcMode::Backward ? backwardFrameCount : forwardFrameCount);
    // Halving lets old frames fade: 81 and 19 become 40 and 9.
    if (backwardFrameCount + forwardFrameCount == 100) {
        backwardFrameCount /= 2;
        forwardFrameCount /= 2;
    }
    // Before ten frames there is no verdict. Of ten, 8 to 2 is not enough, as 8 is not above 4 *
    // 2, but 9 to 1 is.
    return backwardFrameCount + forwardFrameCount >= 10 && backwardFrameCount > 4 * forwardFrameCount;
}

DspStatus g729BackwardLpcMemorySize(uint32_t* size) {
    if (!size)
        return DSP_STATUS_NULL_POINTER;
    *size = sizeof(BackwardAutocorrelation);
    return DSP_STATUS_OK;
}

void g729BackwardLpcMemoryInit(BackwardAutocorrelation& memory) {
    memory.fill(0);
}

BackwardAutocorrelation g729BackwardLpcAnalysis(const SynthesisHistory& synthesis, BackwardAutocorrelation& memory) {
    return withWidestVectors([&] {
        SynthesisHistory windowed;
        vecMulF32(synthesis.data(), kBackwardWindow.data(), windowed.data(), kBackwardSamples);
        const Signal underTail = Signal(windowed).subspan(kBackwardOrder, kFrameSamples);
        const Signal underSine = Signal(windowed).subspan(kBackwardOrder + kFrameSamples);

        // The frame under the tail joins the memory as the older ones decay, so a second call with
        // the same history would count it twice. The newest samples, under the sine, are added to
        // the result alone.
        g729LinearCombination(memory, kWindowDecay, correlateWithPast(underTail), 1, memory);
        BackwardAutocorrelation autocorrelation = correlateWithPast(underSine);
        vecAddInPlaceF32(memory.data(), autocorrelation.data(), kBackwardOrder + 1);
        return autocorrelation;
    });
}

LpFilter deriveBackwardFilter(const SynthesisHistory& synthesis, BackwardAnalysisState& state) {
    BackwardAutocorrelation autocorrelation = g729BackwardLpcAnalysis(synthesis, state.backwardLpcMemory);
    vecMulInPlaceF32(kBackwardLagWindow.data(), &autocorrelation[1], kBackwardOrder);
    // The floor keeps the recursion from dividing by zero in silence.
    autocorrelation[0] = std::max(autocorrelation[0], 1.0F);

    const LpFilter filter =
        solveOrRepeat(autocorrelation, state.previousBackwardLpc, state.previousBackwardReflection).filter;
    // A filter with a coefficient of 8 or more is passed over, and the last accepted one is used
    // again. It is kept without the expansion, which would otherwise build up.
    if (std::all_of(filter.a.begin(), filter.a.end(), [](float a) { return a < kCoefficientLimit; }))
        state.stableBackwardFilter = filter;
    return g729WeightLpc(state.stableBackwardFilter, kBandwidthExpansion);
}

LpFilter mixFilters(const LpFilter& from, float weight, const LpFilter& to) {
    LpFilter mix{{}, kBackwardOrder};
    g729LinearCombination(from.a, weight, to.a, 1 - weight, mix.a);
    return mix;
}

PerSubframe<LpFilter> g729BlendBackwardFilter(const LpFilter& filter, const LpFilter& previous, float& previousWeight) {
    previousWeight = std::max(previousWeight - 0.1F, 0.0F);
    const LpFilter second = mixFilters(previous, previousWeight, filter);
    // If the weight falls to 0.5, the second subframe is half of each filter, and the first,
    // halfway there, is three quarters `previous`.
    return {mixFilters(previous, 0.5F, second), second};
}

float g729FrameEnergyDb(FrameView frame) {
    constexpr int kKeptBits = 5;
    constexpr float kFloorDb = 0.005F;
    constexpr float kCeilingDb = 93.1814F;

    const double energy =
        withWidestVectors([=] { return sumOfProducts(frame.data(), frame.data(), kFrameSamples); }) + 0.0001;
    // Larger energies would not fit the conversion below either.
    if (energy > INT32_MAX)
        return kCeilingDb;
    const auto whole = static_cast<uint32_t>(energy);
    const int dropped = static_cast<int>(std::bit_width(whole)) - kKeptBits;
    // An energy of 1000 has ten bits and loses five: 31 << 5 = 992 is what counts. Below 16 there
    // are fewer than five bits, and the floor applies.
    return dropped < 0 ? kFloorDb : decibels(whole >> dropped << dropped);
}

} // namespace vek::g729
