/*
 * Decides whether a frame without speech is sent as a SID frame or as nothing, and builds the
 * matching comfort noise. `g729UpdateCngAutocorrelation` has to run before `g729EncodeSid` in the
 * same frame, because the latter sums the stored autocorrelations to get the current noise filter
 * and its residual energy. When a SID frame is due, its decoded filter and gain are kept in
 * `G729DtxState`, and the frames sent as nothing go on using them.
 */
#include "codecs/speech/g729/dtx.h"

#include "codecs/speech/g729/comfort_noise.h"
#include "codecs/speech/g729/encoder.h"
#include "codecs/speech/g729/levinson.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/lsp_conversion.h"
#include "codecs/speech/g729/lsp_decoder.h"
#include "codecs/speech/g729/lsp_quantizer.h"
#include "codecs/speech/g729/vector_arithmetic.h"
#include "dsp/fft/correlation.h"

#include <numeric>

namespace vek::g729 {
namespace {

constexpr int32_t kLeastSidInterval = 3;
constexpr float kEnergyChangeDb = 2;

// How much more residual than the best filter another may leave: the one last sent, and the past average.
constexpr float kSentFilterTolerance = 1.1481628F;
// As energy ratios, the two tolerances are about 0.6 dB and 0.4 dB.
constexpr float kAverageFilterTolerance = 1.0966465F;

/// The residual energy of a pair of analysis windows, as a power for one sample.
constexpr float kResidualEnergyScale = 0.00078125F;

NoiseAutocorrelation sumOf(std::span<const NoiseAutocorrelation> rows) {
    NoiseAutocorrelation sum{};
    for (const NoiseAutocorrelation& row : rows)
        vecAddInPlaceF32(row.data(), sum.data(), std::ssize(sum));
    return sum;
}

// The parity flips with each frame, so a sum is stored every second frame. The pairs therefore do
// not overlap, and three sums span six frames.
void notePairOfFrames(G729DtxState& dtx) {
    if (dtx.frameParity == 0)
        pushFront(dtx.sumAutocorrelation, sumOf(dtx.frameAutocorrelation));
}

// Digital silence has no energy for the recursion to divide by, so it gets a flat filter and a
// residual of 0.
LpSolution solveNoise(G729EncoderState& state, const NoiseAutocorrelation& autocorrelation) {
    if (std::abs(autocorrelation[0]) < kSmallestNormal)
        return {flatFilter(kOrder), {}, 0};
    return solveOrRepeat(autocorrelation, state.previousForwardLpc, state.previousReflection);
}

// Halving lag 0 lets `fitsBadly` get the residual energy as twice a dot product, since every other
// lag counts twice. For the filter {1, -0.5} the lags are {1.25, -0.5}, stored as {0.625, -0.5};
// noise with lags {1, 0.5} then leaves 2 * (0.625 - 0.25) = 0.75.
NoiseAutocorrelation referenceFor(const LpFilter& filter) {
    NoiseAutocorrelation reference;
    fltAutoCorrelateF32(filter.a.data(), kOrder + 1, reference.data(), kOrder + 1);
    reference[0] /= 2;
    return reference;
}

/// Whether the reference filter leaves more than `tolerance` times the residual that the best filter does.
bool fitsBadly(const G729DtxState& dtx, const NoiseAutocorrelation& current, float tolerance) {
    return 2 * dot(dtx.referenceCorrelation, current.data()) > tolerance * dtx.residualEnergy[0];
}

// Averages over the energies given: 1280 and 2560 yield 3840 * 0.00078125 / 2 = 1.5.
SidEnergy g729ComputeSidGain(Signal residualEnergies) {
    const float sum = std::accumulate(residualEnergies.begin(), residualEnergies.end(), 0.0F);
    return g729QuantizeSidGain(sum * kResidualEnergyScale / static_cast<float>(residualEnergies.size()));
}

bool isSidDue(G729DtxState& dtx, const NoiseAutocorrelation& current, SidEnergy energy) {
    if (fitsBadly(dtx, current, kSentFilterTolerance) ||
        std::abs(dtx.previousEnergy - energy.decibels) > kEnergyChangeDb)
        dtx.filterChanged = true;
    // The count stops at 3. After a SID frame the next two silent frames are never due, but a
    // change seen in them stays latched in `filterChanged` and is sent with the third.
    dtx.framesSinceSid = std::min(dtx.framesSinceSid + 1, kLeastSidInterval);
    return dtx.framesSinceSid == kLeastSidInterval && dtx.filterChanged;
}

/// The average filter of the last six frames, which is steadier, unless the noise has moved away from it.
LpFilter chooseSidFilter(G729EncoderState& state, const NoiseAutocorrelation& current, const LpFilter& currentFilter) {
    G729DtxState& dtx = state.dtx;
    const LpFilter average = solveNoise(state, sumOf(dtx.sumAutocorrelation)).filter;
    // `fitsBadly` reads the reference from the state, so the candidate is stored before it is
    // tested. If it is rejected, the current filter's reference replaces it, and the state ends up
    // describing the filter returned.
    dtx.referenceCorrelation = referenceFor(average);
    if (!fitsBadly(dtx, current, kAverageFilterTolerance))
        return average;
    dtx.referenceCorrelation = referenceFor(currentFilter);
    return currentFilter;
}

SidIndices describeNoise(G729EncoderState& state, const LpFilter& filter, SidEnergy energy, bool fast) {
    Lsf lsf = g729LspToLsf((fast ? g729LpcToLspFast : g729LpcToLsp)(filter, state.previousQuantizedLsp));
    keepApart(lsf, 2 * kLeastLsfGap);
    if (lsf[kOrder - 1] < lsf[kOrder - 2])
        lsf[kOrder - 2] = lsf[kOrder - 1] - kLeastLsfGap;
    SidIndices indices = g729QuantizeSidLsp(lsf, state.lsfPredictorMemory);
    indices.energy = energy.index;

    G729DtxState& dtx = state.dtx;
    // Kept as decoded from the indices and not as measured, so that the encoder's noise follows
    // what the decoder can know.
    dtx.sidLsp = g729DecodeSidLsp(indices, state.lsfPredictorMemory);
    dtx.sidGain = kSidGains[energy.index];
    dtx.previousEnergy = energy.decibels;
    dtx.framesSinceSid = 0;
    dtx.filterChanged = false;
    return indices;
}

} // namespace

void g729UpdateCngAutocorrelation(G729DtxState& dtx, const Autocorrelation& autocorrelation, bool speech) {
    NoiseAutocorrelation newest;
    std::copy_n(autocorrelation.begin(), newest.size(), newest.begin());
    pushFront(dtx.frameAutocorrelation, newest);
    dtx.frameParity ^= 1;
    // A silent frame's pair is noted only at the end of `g729EncodeSid`, so that the past average
    // there does not yet contain it.
    if (speech)
        notePairOfFrames(dtx);
}

PerSubframe<LpFilter> g729EncodeSid(G729EncoderState& state, bool fast, G729FrameParams& params) {
    G729DtxState& dtx = state.dtx;
    // The caller pushes this frame's decision only after this call, so entry 0 is still the
    // previous frame. The first silent frame is always a SID frame, with its level taken from its
    // own energy alone.
    const bool afterSpeech = state.previousVadDecisions[0];
    const NoiseAutocorrelation current = sumOf(dtx.frameAutocorrelation);
    const LpSolution solution = solveNoise(state, current);
    pushFront(dtx.residualEnergy, solution.error);
    dtx.energyCount = afterSpeech ? 1 : 2;
    const SidEnergy energy = g729ComputeSidGain(Signal(dtx.residualEnergy).first(dtx.energyCount));

    params.type = afterSpeech || isSidDue(dtx, current, energy) ? G729_FRAME_SID : G729_FRAME_NONE;
    if (params.type == G729_FRAME_SID)
        params.sid = describeNoise(state, chooseSidFilter(state, current, solution.filter), energy, fast);
    notePairOfFrames(dtx);

    dtx.cngGain = nextComfortNoiseGain(dtx.cngGain, dtx.sidGain, afterSpeech);
    for (const NoiseSubframe& noise : g729ComfortNoiseExcitation(state.excitation, dtx.cngGain, state.cngSeed))
        g729TamingUpdate(noise.gains.pitch, noise.lag, state.tamingErrors);
    // `std::exchange` yields the old LSPs to interpolate from and leaves the noise's as the next
    // frame's starting point.
    return interpolateFilters(std::exchange(state.previousQuantizedLsp, dtx.sidLsp), dtx.sidLsp);
}

} // namespace vek::g729
