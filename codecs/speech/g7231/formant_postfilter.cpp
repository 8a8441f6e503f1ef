/*
 * Sharpens the formants of a decoded subframe in place and then restores its energy. Energy and
 * tilt are measured on the samples before the filters overwrite them; a pole-zero filter, a tilt
 * compensation and a gain follow in that order. Filter memory, smoothed tilt and gain live in the
 * decoder state, so subframes must come once each and in order.
 */
#include "codecs/speech/g7231/formant_postfilter.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/filters.h"
#include "codecs/speech/g7231/scaling.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

constexpr Damping kZeroDamping = {21299, 13844, 8999, 5849, 3802, 2471, 1606, 1044, 679, 441};     // 0.65
constexpr Damping kPoleDamping = {24576, 18432, 13824, 10368, 7776, 5832, 4374, 3281, 2460, 1845}; // 0.75

/// The square root of the ratio of the energies before and after filtering, Q12.
int16_t targetGain(int32_t energyBefore, const int16_t* filtered) {
    Subframe quartered;
    vecShiftRightI16(filtered, 2, quartered.data(), kSubframeSamples);
    // Quartering divides the energy by 16 and doubling leaves an eighth, the scale in which
    // `filterSubframe` passes the energy before filtering.
    const int32_t energyAfter = doubleSat32(g7231Energy(quartered.data(), kSubframeSamples));
    if (energyBefore == 0 || energyAfter == 0)
        return kUnityPostfilterGain;

    const int shiftBefore = g7231NormShift(energyBefore);
    const int shiftAfter = g7231NormShift(energyAfter);
    const int32_t ratio = (energyBefore << shiftBefore >> 2) / (energyAfter << shiftAfter >> 16);
    // Equal energies give a ratio of 2^14, a shift of 10 and so the root of 2^24, which is 4096 or
    // 1.0.
    return evenSquareRoot(shiftSat32(ratio, 15 - std::max(0, 5 + shiftBefore - shiftAfter)));
}

void filterSubframe(G7231DecoderState& state, int16_t* samples, const int16_t* lpc) {
    Subframe normalized;
    int16_t shift = kHeadroom;
    g7231NormalizeCopy(samples, normalized.data(), kSubframeSamples, &shift);
    const int32_t energy = g7231DotProduct32(normalized.data(), normalized.data(), kSubframeSamples);
    const int32_t adjacent = g7231DotProduct32(normalized.data(), &normalized[1], kSubframeSamples - 1);

    const int32_t tilt = energy >> 15 == 0 ? 0 : (adjacent >> 1) / (energy >> 15); // Q14
    state.postfilterTilt = wrap16((3 * state.postfilterTilt + tilt + 2) >> 2);
    // From a state of 0, a tilt of 13107 (0.8) is smoothed to 3277 and gives -1640 here.
    const int16_t compensation = wrap16(-state.postfilterTilt >> 1 & ~3); // a quarter of the tilt, Q15

    std::array<int32_t, 1 + kSubframeSamples> filtered;
    // The last output of the previous subframe, which the compensation needs for its first sample.
    // It must be read before the filter moves the memory on.
    filtered[0] = state.postfilterMemory.back() << 16;
    const PoleZeroFilter filter = dampedFilter(lpc, kZeroDamping, kPoleDamping);
    g7231PoleZeroFilter(filter.data(), samples, &filtered[1], state.postfilterMemory.data());
    g7231TiltCompensation(compensation, filtered.data(), samples);
    // Normalizing scaled the energy by 2^(2 shift); this undoes it and leaves an eighth.
    g7231PostfilterGainScale(shiftSat32(energy, -2 * shift - 3), samples, &state.postfilterGain);
}

} // namespace

DspStatus g7231TiltCompensation(int16_t coefficient, const int32_t* input, int16_t* output) {
    if (anyNull(input, output))
        return DSP_STATUS_NULL_POINTER;
    for (int n = 0; n < kSubframeSamples; ++n) // In Q15 the sum cannot overflow.
        output[n] = roundShiftSat16((input[n + 1] >> 1) + coefficient * round16(input[n]), 15);
    return DSP_STATUS_OK;
}

DspStatus g7231PostfilterGainScale(int32_t energy, int16_t* samples, int16_t* gain) {
    if (anyNull(samples, gain))
        return DSP_STATUS_NULL_POINTER;
    if (energy < 0)
        return DSP_STATUS_BAD_ARGUMENT;
    const int32_t pull = targetGain(energy, samples) + 8;
    Subframe gains;
    int32_t current = *gain;
    for (int16_t& each : gains) {
        // Moves a sixteenth of the way per sample, with the 8 in `pull` for rounding: from 4096
        // towards 2048 the first step gives 3968.
        current += (pull - current) >> 4;
        each = wrap16(current);
    }
    *gain = gains.back();
    for (int n = 0; n < kSubframeSamples; ++n)
        samples[n] = roundShiftSat16(wrap16(gains[n] + (gains[n] >> 4)) * samples[n], 11);
    return DSP_STATUS_OK;
}

void g7231FormantPostfilter(G7231DecoderState& state, int16_t* samples, const int16_t* lpc) {
    withWidestVectors([&] { filterSubframe(state, samples, lpc); });
}

} // namespace vek::g7231
