/*
 * Makes the excitation and filters for frames in which no speech is sent. The level and spectrum
 * come from the last SID frame, or from the last speech if that frame never arrived, and the level
 * is smoothed from frame to frame. A seeded generator draws lags, gains and pulses; each half
 * frame is first predicted from the past, then pulses are added at the amplitude that brings it to
 * the wanted energy. The order of the draws is part of the format: encoder and decoder stay in
 * step only if both draw the same values in the same sequence.
 */
#include "codecs/speech/g7231/comfort_noise.h"

#include "codecs/speech/g7231/adaptive_codebook.h"
#include "codecs/speech/g7231/fixed_codebook.h"
#include "codecs/speech/g7231/lsp_decoder.h"
#include "codecs/speech/g7231/scaling.h"
#include "codecs/speech/g7231/sid_gain.h"

#include <numeric>

namespace vek::g7231 {
namespace {

constexpr int kHalfFramePulses = kPulseCounts[0] + kPulseCounts[1];
// The reciprocal of kHalfFramePulses, so the two must change together.
constexpr int16_t kPerPulse = 2979; // 1/11, Q15

struct Pulse {
    int position; ///< From the start of the half frame.
    int sign;     ///< 1 or -1.
};
using Pulses = std::array<Pulse, kHalfFramePulses>;

/// 0 to `range` - 1.
int16_t draw(int16_t& seed, int range) {
    // The mask drops the sign, leaving 0 to 32767. For a range of 21 the largest value gives 32767
    // * 21 >> 15 = 20, so `range` itself is not reached.
    return wrap16((nextRandom(seed) & INT16_MAX) * range >> 15);
}

/// Long lags and low gains, so that the noise gets no pitch.
void drawPrediction(int16_t& seed, G7231FrameParams& params) {
    constexpr int kLowestLag = 123;
    constexpr int kLowGains = 50;
    params.openLoopLag[0] = wrap16(kLowestLag + draw(seed, 21));
    params.openLoopLag[1] = wrap16(kLowestLag + draw(seed, 19));
    for (int16_t& gainIndex : params.adaptiveGainIndex)
        gainIndex = wrap16(1 + draw(seed, kLowGains));
    // Offset 0 means one below the open-loop lag and 3 means two above it. The first half's lags
    // thus end at 143 and the second half's at 141 + 2 = 143, which is why the second draw has the
    // smaller range.
    params.lagOffset = {1, 0, 1, 3};
}

std::array<Pulses, 2> drawPulses(int16_t& seed) {
    constexpr int kGridBits = 2;
    std::array<int, 2> gridsAndSigns;
    // One draw per half frame: bits 0 and 1 choose the even or odd positions of its two subframes,
    // and the bits above them hold one sign per pulse.
    for (int& bits : gridsAndSigns)
        bits = draw(seed, 1 << (kGridBits + kHalfFramePulses));

    std::array<Pulses, 2> pulses;
    for (int sub = 0; sub < kSubframes; ++sub) {
        const int bits = gridsAndSigns[sub / 2];
        const int start = sub % 2 * kSubframeSamples + (bits >> sub % 2 & 1);
        std::array<int, kGridSteps> freeSteps;
        std::iota(freeSteps.begin(), freeSteps.end(), 0);
        for (int drawn = 0; drawn < kPulseCounts[sub]; ++drawn) {
            const int index = sub % 2 * kPulseCounts[0] + drawn;
            int& step = freeSteps[draw(seed, kGridSteps - drawn)];
            pulses[sub / 2][index] = {start + 2 * step, bits >> (kGridBits + index) & 1 ? 1 : -1};
            // Moves the last free step into the slot just used, so the next draw, from a range one
            // smaller, cannot pick the same position twice.
            step = freeSteps[kGridSteps - 1 - drawn];
        }
    }
    return pulses;
}

/// Twice the amplitude x for which prediction and pulses together have the energy of `gain`: the smaller root of
/// x^2 + 2 b x + c, or, when there is none, the x that comes closest.
int pulseAmplitude(const int16_t* predicted, const Pulses& pulses, int16_t gain) {
    const int16_t largest = largestMagnitude(predicted, kHalfFrameSamples);
    // Brings the largest sample below 2048, so that the sum over the pulses fits 16 bits: 5000 has
    // a headroom of 2 and is shifted right by 2 to 1250. The floor of -2 keeps the shift count of
    // `wanted` from going negative.
    const int shift = largest == 0 ? 0 : std::max(4 - headroom16(largest), -2);
    std::array<int16_t, kHalfFrameSamples> scaled;
    if (shift < 0)
        vecShiftLeftI16(predicted, -shift, scaled.data(), kHalfFrameSamples);
    else
        vecShiftRightI16(predicted, shift, scaled.data(), kHalfFrameSamples);

    int overlap = 0;
    for (const Pulse& pulse : pulses)
        overlap += pulse.sign * scaled[pulse.position];
    const int b = multiplyRounded(wrap16(overlap), kPerPulse);

    int32_t energy = 0;
    vecDotProductScaledI16(scaled.data(), scaled.data(), kHalfFrameSamples, &energy, -1);
    // Twice the energy of a half frame whose RMS value is gain / 32, at the scale of `scaled`. For
    // gain 320 and shift 0: 600 * 320 * 2 >> 4 = 24000, which is 2 * 120 * 10^2.
    const int32_t wanted = (gain * kSubframeSamples >> 5) * gain * 2 >> (2 * shift + 4);
    const int32_t twiceC = g7231MultiplySat32x16(energy - wanted, kPerPulse);

    // A negative argument gives root 0 and so x = -b, the closest approach. With b = 3 and twiceC
    // = -14 the root is 4, the solutions are 1 and -7, and x becomes 1.
    const int root = evenSquareRoot((2 * b * b - twiceC) >> 1);
    const int x = std::abs(root + b) < std::abs(root - b) ? -(root + b) : root - b;
    constexpr int kLimit = 10000;
    return std::clamp<int>(wrap16(shiftSat32(x, shift + 1)), -kLimit, kLimit);
}

} // namespace

int16_t smoothNoiseGain(int16_t gain, int16_t sidGain, FrameKind previousKind) {
    // Gain 80 moves to (560 + 160) >> 3 = 90 for a SID gain of 160. As the shift rounds down, a
    // rising gain stops short of its goal, here at 153.
    return previousKind == FrameKind::Speech ? sidGain : wrap16((7 * gain + sidGain) >> 3);
}

void g7231RandomExcitation(int16_t& seed, int16_t gain, History& history, int16_t* excitation,
                           G7231FrameParams& params) {
    drawPrediction(seed, params);
    const std::array<Pulses, 2> pulses = drawPulses(seed);

    PitchBuffer buffer{};
    buffer.loadHistory(history);
    for (int half = 0; half < 2; ++half) {
        // The lags are so long that neither subframe reaches the pulses of its own half.
        for (int sub = 2 * half; sub < 2 * half + 2; ++sub)
            decodeAdaptiveVector(params, sub, buffer.subframe(sub) - kHistorySamples, buffer.subframe(sub));
        int16_t* samples = buffer.subframe(2 * half);
        // Measured on the bare prediction, before any pulse is added. The second half is predicted
        // only after this, from a past that includes these pulses.
        const int amplitude = pulseAmplitude(samples, pulses[half], gain);
        for (const Pulse& pulse : pulses[half])
            samples[pulse.position] = wrap16(samples[pulse.position] + (pulse.sign * amplitude >> 1));
    }
    std::copy_n(buffer.frame(), kFrameSamples, excitation);
    buffer.saveHistory(history);
}

void g7231DecodeComfortNoise(G7231DecoderState& state, G7231FrameParams& params, int16_t* excitation,
                             PerSubframe<SynthesisFilter>& filters) {
    if (params.frameKind == FrameKind::Sid) {
        state.sidGain = g7231DecodeSidGain(params.fixedGainIndex[0]);
        state.sidLsp = decodeLspIndex(params.lspIndex, state.prevLsp);
    } else if (state.prevFrameKind == FrameKind::Speech) {
        // The pause's first SID frame was lost: take the level of the last speech.
        state.sidGain = g7231DecodeSidGain(g7231QuantizeSidGain(&state.sidGain, &state.cngGain, 0));
    }
    state.cngGain = smoothNoiseGain(state.cngGain, state.sidGain, state.prevFrameKind);
    g7231RandomExcitation(state.cngSeed, state.cngGain, state.excitationHistory, excitation, params);
    // Interpolates from the previous frame's LSPs, so `prevLsp` may move on only afterwards.
    g7231InterpolateLsp(state.sidLsp, state.prevLsp, filters);
    state.prevLsp = state.sidLsp;
}

} // namespace vek::g7231
