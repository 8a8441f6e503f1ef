/*
 * Turns subband samples into scale factor indices and then into sample codes. `findScaleFactors`
 * takes the peak of each run of twelve slots. The allocation must be chosen before
 * `quantizeSamples`, which reads it to pick the quantizer of a subband. The scale factors are
 * passed to that step separately, so they need not be the ones stored in the channel.
 */
#include "codecs/mpa/encoder/subband_quantizer.h"

#include "codecs/mpa/encoder/logarithms.h"
#include "dsp/simd.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vek::mpa::encoder {
namespace {

/// The standard's coefficient A; its B is A - 1.
float coefficientOf(const QuantizationClass& quantization) {
    // For 3 steps in 2 bits this is 0.75.
    return static_cast<float>(quantization.steps) / static_cast<float>(1 << quantization.sampleBits);
}

/// The top bit of a code, which is the inverted sign.
float topBitOf(const QuantizationClass& quantization) {
    return static_cast<float>(1 << (quantization.sampleBits - 1));
}

/// `sample` is already divided by its scale factor.
int32_t codeOf(float sample, float coefficient, float topBit) {
    // This is `steps` - 1. With 3 steps, A is 0.75 and the top bit 2, so the largest code is 2. A
    // sample of 0 gives 1.5 and so code 1, the middle one; a sample of 1 gives 3 and is held at 2.
    const float largestCode = 2 * topBit * coefficient - 1;
    const float code = (sample * coefficient + coefficient) * topBit;
    return static_cast<int32_t>(std::min(std::max(code, 0.0F), largestCode));
}

} // namespace

int scaleFactorFor(float peak) {
    // Three scale factors lie in each octave: the exponent of the peak picks the octave, and its mantissa one of those.
    constexpr int32_t kMantissa = (1 << kFloatMantissaBits) - 1;
    constexpr auto bitsOf = [](int index) { return std::bit_cast<int32_t>(kScaleFactors[index]); };
    const auto bits = std::bit_cast<int32_t>(peak);
    // The peak must not be negative, as its sign bit would be taken for part of the exponent.
    const int octavesDown = (bitsOf(0) >> kFloatMantissaBits) - (bits >> kFloatMantissaBits);
    const int reached =
        ((bits & kMantissa) >= (bitsOf(1) & kMantissa)) + ((bits & kMantissa) >= (bitsOf(2) & kMantissa));
    // A peak of 1.3 lies one octave below the first scale factor, 2.0, and reaches one of the two
    // mantissas: 3 - 1 - 1 is index 1, about 1.59. A peak of 1.0 reaches none and gets index 2,
    // about 1.26. Silence yields a huge index, which the clamp turns into the smallest scale
    // factor; a peak of 2 or more gets index 0.
    return std::clamp(3 * octavesDown - reached - 1, 0, kNoScaleFactor - 1);
}

void findScaleFactors(SubbandChannel& channel, int parts, int subbandLimit) {
    withWidestVectors([&] {
        const float* samples = channel.samples.data();
        for (int part = 0; part < parts; ++part) {
            PerSubband<float> peaks{};
            for (int slot = 0; slot < kPartSlots; ++slot, samples += kSubbands)
                for (int subband = 0; subband < kSubbands; ++subband)
                    peaks[subband] = std::max(peaks[subband], std::abs(samples[subband]));

            PerSubband<uint8_t>& indices = channel.scaleFactors[part];
            std::ranges::transform(peaks, indices.begin(), scaleFactorFor);
            std::fill(indices.begin() + subbandLimit, indices.end(), kNoScaleFactor);
        }
    });
}

void quantizeSamples(SubbandChannel& channel, const ScaleFactors& scaleFactors, int parts) {
    withWidestVectors([&] {
        // Subbands without an allocation keep their zeros, which spares the inner loop a branch.
        // Their codes mean nothing, and the writers skip them by their allocation.
        PerSubband<float> coefficients{}, topBits{}, reciprocals;
        for (int subband = 0; subband < kSubbands; ++subband)
            if (channel.allocation[subband] != 0) {
                coefficients[subband] = coefficientOf(channel.classOf(subband));
                topBits[subband] = topBitOf(channel.classOf(subband));
            }

        for (int part = 0, first = 0; part < parts; ++part) {
            // This runs for unallocated subbands too, so whatever index they hold must lie within
            // the table.
            for (int subband = 0; subband < kSubbands; ++subband)
                reciprocals[subband] = 1 / kScaleFactors[scaleFactors[part][subband]];
            for (int slot = 0; slot < kPartSlots; ++slot, first += kSubbands)
                for (int subband = 0; subband < kSubbands; ++subband)
                    channel.quantizedSamples[first + subband] =
                        codeOf(channel.samples[first + subband] * reciprocals[subband], coefficients[subband],
                               topBits[subband]);
        }
    });
}

int32_t quantizeSample(float sample, int scaleFactor, const QuantizationClass& quantization) {
    return codeOf(sample / kScaleFactors[scaleFactor], coefficientOf(quantization), topBitOf(quantization));
}

} // namespace vek::mpa::encoder
