/*
 * Designs and applies, one subframe at a time, a filter that mixes in the excitation from one
 * pitch period earlier or later. The design searches both directions for the best lag, brings the
 * measures to a common scale, picks the better side and derives a gain and a scale from it. For a
 * whole frame, the filters are first designed on the normalised signal and then run over the
 * excitation itself, which works because gain and scale depend only on ratios of energies.
 */
#include "codecs/speech/g7231/pitch_postfilter.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/scaling.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

/// Without a useful neighbour the filter all but passes the subframe through.
struct PitchPostfilter {
    int16_t lag = 0;
    int16_t gain = 0;
    int16_t scale = INT16_MAX;
};

/// A stretch of the excitation one pitch period before or after the subframe.
struct Neighbour {
    int lag = 0; ///< Negative for the past, 0 for none.
    int32_t correlation = 0;
    int32_t energy = 0;
};

Neighbour neighbourAt(const int16_t* samples, const LagCorrelation& match, int direction) {
    if (match.correlation <= 0)
        return {};
    // The sign lets samples + lag reach either side, here and when the filter is applied.
    const int lag = direction * match.lag;
    return {lag, match.correlation >> 1, g7231Energy(samples + lag, kSubframeSamples)};
}

/// Brings all five measures to 16 bits with one shift.
void normalizeTogether(int32_t& energy, Neighbour& past, Neighbour& future) {
    // A shared shift keeps the ratios between the measures, and at 16 bits their products fit 32
    // bits.
    const int shift =
        g7231NormShift(std::max({energy, past.correlation, past.energy, future.correlation, future.energy}));
    for (int32_t* measure : {&energy, &past.correlation, &past.energy, &future.correlation, &future.energy})
        *measure = *measure << shift >> 16;
}

const Neighbour& betterPredictor(const Neighbour& past, const Neighbour& future) {
    // When neither side is usable this returns future, whose zeros make filterWith keep the
    // default gain and scale.
    if (past.lag == 0 || future.lag == 0)
        return past.lag == 0 ? future : past;
    const auto square = [](const Neighbour& neighbour) {
        return roundShift(neighbour.correlation * neighbour.correlation, 15);
    };
    // Compares correlation squared over energy without dividing. On a tie the future wins.
    return square(past) * future.energy > square(future) * past.energy ? past : future;
}

/// The neighbour is used when it predicts more than a quarter of the energy. The scale keeps the energy as it was.
PitchPostfilter filterWith(const Neighbour& neighbour, int32_t energy, int32_t rateCode) {
    const int32_t correlation = neighbour.correlation;
    // The lag is still reported, though the gain is 0. Past this test the correlation is above 0,
    // so the division by a neighbour energy that is larger still cannot be by zero.
    if (correlation * correlation <= energy * neighbour.energy >> 2)
        return {.lag = wrap16(neighbour.lag)};

    int32_t gain = rateCode == kRateCode6k3 ? 6144 : 8192; // 3/16 and 1/4
    if (correlation < neighbour.energy)
        gain = (correlation << 15) / neighbour.energy * gain >> 15;
    // Half the energy of x + gain * neighbour. As the gain is at most 8192, the sum stays below
    // 2^31.
    const int32_t halfFiltered =
        roundShift((energy << 15) + 2 * correlation * gain + neighbour.energy * (gain * gain >> 15), 16);
    // The old energy over the new, Q15; the comparison also keeps a zero divisor out. At 6.3
    // kbit/s, energies of 16384 and a correlation of 12288 give gain 4608, halfFiltered 10082 and
    // ratio 26625, so the scale is about 0.90 and the final gain about 4153.
    const int32_t ratio = energy < 2 * halfFiltered ? (energy << 14) / halfFiltered : INT16_MAX;
    const int16_t scale = evenSquareRoot(ratio << 15);
    return {wrap16(neighbour.lag), wrap16(gain * scale >> 15), scale};
}

PitchPostfilter designFilter(const int16_t* samples, int openLoopLag, int samplesAhead, int32_t rateCode) {
    // Callers may pass lags up to kHistorySamples, so the centre is capped before the search
    // widens around it.
    const int centre = std::min(openLoopLag, kMaxOpenLoopLag);
    const int lowest = centre - kLagRefinement;
    const int highest = centre + kLagRefinement;
    LagCorrelation backward;
    g7231MaxCorrelationLag(samples, kSubframeSamples, lowest, highest, &backward.correlation, &backward.lag);
    // A later stretch must end inside the frame. In the last subframe samplesAhead is 0, which
    // leaves no lag to try.
    const LagCorrelation forward =
        g7231MaxForwardCorrelationLag(samples, kSubframeSamples, lowest, std::min(highest, samplesAhead));

    Neighbour past = neighbourAt(samples, backward, -1);
    Neighbour future = neighbourAt(samples, forward, 1);
    int32_t energy = g7231Energy(samples, kSubframeSamples);
    normalizeTogether(energy, past, future);
    return filterWith(betterPredictor(past, future), energy, rateCode);
}

} // namespace

DspStatus g7231PitchPostfilter(int openLoopLag, const int16_t* excitation, int16_t* lag, int16_t* gain, int16_t* scale,
                               int subframe, int32_t rateCode) {
    if (anyNull(excitation, lag, gain, scale))
        return DSP_STATUS_NULL_POINTER;
    if (!isRateCode(rateCode) || !isSubframe(subframe) || openLoopLag < kMinLag || openLoopLag > kHistorySamples)
        return DSP_STATUS_OUT_OF_RANGE;
    const int start = subframe * kSubframeSamples;
    const PitchPostfilter filter = withWidestVectors([=] {
        return designFilter(excitation + start, openLoopLag, kFrameSamples - kSubframeSamples - start, rateCode);
    });
    *lag = filter.lag;
    *gain = filter.gain;
    *scale = filter.scale;
    return DSP_STATUS_OK;
}

void applyPitchPostfilter(const G7231FrameParams& params, const PitchBuffer& normalized, const PitchBuffer& excitation,
                          int16_t* output) {
    PerSubframe<PitchPostfilter> filters;
    // The design function adds the subframe's offset itself, so it gets the start of the frame
    // each time.
    for (int sub = 0; sub < kSubframes; ++sub)
        g7231PitchPostfilter(params.lagOf(sub), normalized.subframe(0), &filters[sub].lag, &filters[sub].gain,
                             &filters[sub].scale, sub, rateCodeOf(params.rate));
    withWidestVectors([&] {
        for (int sub = 0; sub < kSubframes; ++sub) {
            // Neighbours are read from the unfiltered excitation, across subframe borders too, so
            // output must not overlap it.
            const int16_t* samples = excitation.subframe(sub);
            g7231WeightedSum(samples, filters[sub].scale, samples + filters[sub].lag, filters[sub].gain,
                             output + sub * kSubframeSamples, kSubframeSamples, 15);
        }
    });
}

} // namespace vek::g7231
