/*
 * Measures each good frame so that a following lost one can be replaced. The measurement leaves a
 * pitch lag, or 0 for unvoiced sound, and the regeneration uses it to choose between repeating the
 * last period and drawing noise.
 */
#include "codecs/speech/g7231/concealment.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/scaling.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

int16_t halfFrameEnergy(const int16_t* normalized) {
    return round16(doubleSat32(g7231DotProduct32(normalized, normalized, kHalfFrameSamples)));
}

} // namespace

void g7231ConcealmentInfo(PitchBuffer& excitation, int openLoopLag, int16_t& energy, int16_t& shift, int16_t& lag) {
    withWidestVectors([&] {
        shift = kHeadroom;
        g7231NormalizeInPlace(excitation.samples.data(), excitation.samples.size(), &shift);
        const int16_t* recent = excitation.subframe(2);
        energy = halfFrameEnergy(recent);

        // The clamp keeps the refined lag at 142 + 3 = 145 at most, the oldest sample the
        // regeneration can reach.
        const int centre = std::min(openLoopLag, kMaxOpenLoopLag);
        LagCorrelation best;
        g7231MaxCorrelationLag(recent, kHalfFrameSamples, centre - kLagRefinement, centre + kLagRefinement,
                               &best.correlation, &best.lag);

        // Voiced when the lag predicts more than an eighth of the energy.
        const int correlation = round16(best.correlation);
        // The sign is tested first because squaring loses it. With both energies at 1000 the limit
        // is 125000, so a correlation of 354 is voiced and 353 is not.
        const bool voiced =
            best.correlation > 0 && halfFrameEnergy(recent - best.lag) * energy >> 3 < correlation * correlation;
        lag = wrap16(voiced ? best.lag : 0);
    });
}

void g7231RegenerateExcitation(int lag, int16_t& seed, PitchBuffer& excitation, int16_t* output, int16_t gain) {
    if (lag == 0) {
        for (int n = 0; n < kFrameSamples; ++n)
            output[n] = wrap16(nextRandom(seed) * gain >> 15);
        excitation = {};
        return;
    }
    int16_t* frame = excitation.frame();
    // Softens the stored period itself, so repeated erasures add up: 1000 becomes 750, then 562.
    for (int n = -lag; n < 0; ++n)
        frame[n] = wrap16(frame[n] * 3 >> 2);
    // Must run forwards: past the first period it reads samples it has just written.
    for (int n = 0; n < kFrameSamples; ++n)
        output[n] = frame[n] = frame[n - lag];
}

} // namespace vek::g7231
