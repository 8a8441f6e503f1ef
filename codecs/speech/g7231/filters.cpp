/*
 * Runs the codec's fixed-point filters on 16-bit samples with 32-bit sums. The pole-zero filters
 * share two steps: `applyZeros` subtracts the predictor's share from the sums, then `applyPoles`
 * adds the recursion and rounds to samples. Coefficients and memory are split alike, the zeros'
 * half first and the poles' half after it, with the oldest sample first in each. Filters that move
 * their memory on must see the subframes once each and in order. The harmonic and FIR filters keep
 * no memory and read the past from in front of their input pointer, so the caller has to provide
 * it there.
 */
#include "codecs/speech/g7231/filters.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/scaling.h"
#include "dsp/simd.h"

namespace vek::g7231 {
namespace {

// What the recursion goes on with when an output leaves 16 bits: 40000 becomes 32767 when clipped
// and -25536 when wrapped.
enum class Overflow { Clips, Wraps };

/// The recursion that every pole filter shares: sums[n] gains the sum of poles[k] y[n - 1 - k], and is rounded to
/// y[n]. `memory` moves on. Returns whether an output was clipped.
template <Overflow kOverflow, int kScale = kLpcScale>
bool applyPoles(const int16_t* poles, int32_t* sums, int16_t* output, int count, int16_t* memory) {
    // Unsigned, because ten products of 16-bit values can pass 32 bits; the sum then wraps in a
    // defined way, where signed overflow would be undefined.
    std::array<uint32_t, kLpcOrder> taps;
    std::copy_n(poles, kLpcOrder, taps.begin());
    std::array<uint32_t, kLpcOrder + kSubframeSamples> past;
    std::copy_n(memory, kLpcOrder, past.begin());

    bool clipped = false;
    int32_t last = memory[kLpcOrder - 1];
    for (int n = 0; n < count; ++n) {
        uint32_t sum = sums[n];
        // Goes from the oldest output to the newest. The term for k = 0 is added apart, from
        // `last`, which already holds y[n - 1].
        for (int k = kLpcOrder - 1; k > 0; --k)
            sum += taps[k] * past[n + kLpcOrder - 1 - k];
        sum += taps[0] * last;
        // Kept before rounding and clipping, as this is what the wide filters return. The
        // recursion itself feeds back the 16-bit output.
        sums[n] = static_cast<int32_t>(sum);
        // Adding half a unit rounds to nearest: at scale 13 a sum of 12288, which is 1.5, gives
        // 16384 >> 13 = 2.
        last = static_cast<int32_t>(sum + (1 << (kScale - 1))) >> kScale;
        if (last != wrap16(last)) [[unlikely]] {
            last = kOverflow == Overflow::Clips ? saturate16(last) : wrap16(last);
            clipped = true;
        }
        past[n + kLpcOrder] = last;
        output[n] = wrap16(last);
    }
    // Correct for short blocks too: after 4 samples the memory holds the 6 newest old outputs and
    // the 4 new ones. `count` must not exceed `kSubframeSamples`, the room in `past`.
    std::copy_n(&past[count], kLpcOrder, memory);
    return clipped;
}

/// sums[n] loses the sum of zeros[k] x[n - 1 - k]. `memory` moves on.
void applyZeros(const int16_t* zeros, const int16_t* input, int32_t* sums, int16_t* memory) {
    Lpc reversed;
    // Reversed so that both arrays run forward in time: the last zero meets the oldest sample.
    std::reverse_copy(zeros, zeros + kLpcOrder, reversed.begin());
    std::array<int16_t, kLpcOrder + kSubframeSamples> past;
    std::copy_n(memory, kLpcOrder, past.begin());
    std::copy_n(input, kSubframeSamples, &past[kLpcOrder]);
    // The memory is taken from the copy, before `applyPoles` can overwrite the input of an
    // in-place filter.
    std::copy_n(&past[kSubframeSamples], kLpcOrder, memory);

    WideSubframe predicted;
    slideProducts(reversed.data(), kLpcOrder, past.data(), predicted.data(), kSubframeSamples);
    for (int n = 0; n < kSubframeSamples; ++n)
        sums[n] = wrap32(int64_t{sums[n]} - predicted[n]);
}

void amplify(const int16_t* input, int16_t gain, int32_t* sums, int count) {
    for (int n = 0; n < count; ++n)
        sums[n] = input[n] * gain;
}

template <Overflow kOverflow>
void applyPolesAndZeros(const int16_t* filter, const int16_t* input, int32_t* sums, int16_t* output, int16_t* memory) {
    // Multiplying by `kLpcOne` brings the samples to the scale of the coefficient products.
    amplify(input, kLpcOne, sums, kSubframeSamples);
    applyZeros(filter, input, sums, memory);
    applyPoles<kOverflow>(filter + kLpcOrder, sums, output, kSubframeSamples, memory + kLpcOrder);
}

} // namespace

PoleZeroFilter dampedFilter(const int16_t* lpc, const Damping& zeros, const Damping& poles) {
    PoleZeroFilter filter;
    g7231MultiplyScaled(lpc, zeros.data(), filter.data(), kLpcOrder, 15);
    g7231MultiplyScaled(lpc, poles.data(), &filter[kLpcOrder], kLpcOrder, 15);
    return filter;
}

DspStatus g7231SynthesisFilter(const int16_t* filter, int16_t* samples, int count, int scale, const int16_t* memory) {
    if (const DspStatus status = checkVectors(count, filter, samples))
        return status;
    if (scale != 12 && scale != 13)
        return DSP_STATUS_BAD_SCALE_FACTOR;
    FilterMemory past{};
    if (memory)
        std::copy_n(memory, kLpcOrder, past.begin());
    Lpc poles;
    // `applyPoles` adds its terms while this filter subtracts them. The negation saturates, so
    // -32768 becomes 32767 instead of staying negative.
    for (int k = 0; k < kLpcOrder; ++k)
        poles[k] = subSat16(0, filter[1 + k]);

    bool clipped = false;
    // Longer inputs go through in blocks, 150 samples as 60, 60 and 30, with `past` linking them.
    // The caller's memory is left unchanged.
    for (int done = 0; done < count; done += kSubframeSamples) {
        const int block = std::min(count - done, kSubframeSamples);
        WideSubframe sums;
        amplify(samples + done, filter[0], sums.data(), block);
        const auto recursion = scale == 12 ? applyPoles<Overflow::Clips, 12> : applyPoles<Overflow::Clips, 13>;
        clipped |= recursion(poles.data(), sums.data(), samples + done, block, past.data());
    }
    return clipped ? DSP_STATUS_WARN_SATURATED : DSP_STATUS_OK;
}

DspStatus g7231SynthesisFilterWide(const int16_t* filter, const int16_t* input, int32_t* output, int16_t* memory) {
    if (anyNull(filter, input, output, memory))
        return DSP_STATUS_NULL_POINTER;
    withWidestVectors([=] {
        Subframe rounded;
        amplify(input, filter[0], output, kSubframeSamples);
        applyPoles<Overflow::Clips>(filter + 1, output, rounded.data(), kSubframeSamples, memory);
    });
    return DSP_STATUS_OK;
}

DspStatus g7231WeightedSynthesisFilter(const int16_t* filter, const int32_t* input, int shift, int16_t* output,
                                       int16_t* memory) {
    if (anyNull(filter, input, output, memory))
        return DSP_STATUS_NULL_POINTER;
    if (shift < 0)
        return DSP_STATUS_BAD_SCALE_FACTOR;
    withWidestVectors([=] {
        Subframe rounded;
        WideSubframe sums;
        // The zeros need 16-bit samples, but the sums start from the unrounded input, so its own
        // term loses no precision.
        for (int n = 0; n < kSubframeSamples; ++n) {
            sums[n] = input[n];
            rounded[n] = roundShiftSat16(input[n], kLpcScale);
        }
        applyZeros(filter, rounded.data(), sums.data(), memory);
        // The gain comes between the two halves. The zeros' memory therefore holds samples without
        // it and the poles' memory holds outputs with it.
        vecShiftLeftInPlaceI32(shift, sums.data(), kSubframeSamples);
        applyPoles<Overflow::Clips>(filter + kLpcOrder, sums.data(), output, kSubframeSamples, memory + kLpcOrder);
    });
    return DSP_STATUS_OK;
}

DspStatus g7231PerceptualWeightingFilter(const int16_t* filter, int16_t* samples, int16_t* memory) {
    if (anyNull(filter, samples, memory))
        return DSP_STATUS_NULL_POINTER;
    withWidestVectors([=] {
        WideSubframe sums;
        applyPolesAndZeros<Overflow::Wraps>(filter, samples, sums.data(), samples, memory);
    });
    return DSP_STATUS_OK;
}

DspStatus g7231PoleZeroFilter(const int16_t* filter, const int16_t* input, int32_t* output, int16_t* memory) {
    if (anyNull(filter, input, output, memory))
        return DSP_STATUS_NULL_POINTER;
    withWidestVectors([=] {
        constexpr int kShift = 16 - kLpcScale;
        Subframe rounded;
        applyPolesAndZeros<Overflow::Clips>(filter, input, output, rounded.data(), memory);
        // Goes from Q13 to Q16 and saturates: 268435455 becomes 2147483640, and anything larger
        // becomes INT32_MAX. The lower bound is clamped before the shift.
        for (int n = 0; n < kSubframeSamples; ++n)
            output[n] =
                output[n] > INT32_MAX >> kShift ? INT32_MAX : std::max(output[n], INT32_MIN >> kShift) << kShift;
    });
    return DSP_STATUS_OK;
}

DspStatus g7231HarmonicFilter(int16_t gain, int lag, const int16_t* input, int16_t* output, int count) {
    if (const DspStatus status = checkVectors(count, input, output))
        return status;
    withWidestVectors([=] {
        // Reads up to `lag` samples before `input`, which must exist.
        for (int n = 0; n < count; ++n)
            output[n] = wrap16(input[n] + multiplyRounded(input[n - lag], gain));
    });
    return DSP_STATUS_OK;
}

DspStatus g7231SubtractHarmonicFilter(int16_t gain, int lag, const int16_t* ringing, int16_t* target) {
    if (anyNull(ringing, target))
        return DSP_STATUS_NULL_POINTER;
    withWidestVectors([=] {
        // Works out target - (ringing[n] + gain ringing[n - lag]) and saturates once at the end.
        // `gain` takes the same sign as in `g7231HarmonicFilter`.
        for (int n = 0; n < kSubframeSamples; ++n)
            target[n] = saturate16(target[n] - ringing[n] + roundShift(-(ringing[n - lag] * gain), 15));
    });
    return DSP_STATUS_OK;
}

DspStatus g7231RemoveDc(const int16_t* input, int16_t* output, int32_t* memory) {
    if (anyNull(input, output, memory))
        return DSP_STATUS_NULL_POINTER;
    int64_t previous = memory[0];
    int64_t sum = memory[1]; // Q16. The filter's gain is below 2 and its input is halved, so this fits in 32 bits.
    for (int n = 0; n < kFrameSamples; ++n) {
        // A shift by 15 instead of 16 does the halving, and 127/128 is the pole. After a step from
        // 0 to 1000 the outputs are 500, 496 and so on towards 0. The product with 127 needs the
        // 64-bit type.
        sum = ((input[n] - previous) << 15) + (sum * 127 >> 7);
        previous = input[n];
        output[n] = round16(wrap32(sum));
    }
    memory[0] = wrap32(previous);
    memory[1] = wrap32(sum);
    return DSP_STATUS_OK;
}

DspStatus g7231FirFilter(const int16_t* filter, int order, const int16_t* input, int16_t* output, int count,
                         int scale) {
    if (const DspStatus status = checkVectors(count, filter, input, output))
        return status;
    if (order < 1 || order > count)
        return DSP_STATUS_BAD_SIZE;
    if (scale < 0 || scale > 15)
        return DSP_STATUS_BAD_SCALE_FACTOR;
    for (int n = 0; n < count; ++n) {
        int32_t sum = 0;
        // Uses order + 1 coefficients and reads `order` samples before `input`. The sum wraps;
        // saturation comes only with the scaling below.
        for (int k = 0; k <= order; ++k)
            sum = addWrap32(sum, filter[k] * input[n - k]);
        // `round16` drops 16 bits, so the shift sets the net divisor: at scale 12 a coefficient of
        // 8192 passes a sample unchanged.
        output[n] = round16(shiftSat32(sum, 15 - scale));
    }
    return DSP_STATUS_OK;
}

} // namespace vek::g7231
