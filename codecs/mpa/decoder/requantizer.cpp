/*
 * Turns the quantized integers of Layer III into spectral lines: each is raised to the power 4/3
 * and multiplied by the gain of its band. `mpaL3Requantize` gathers global gain, scale factor and
 * subblock gain into one integer exponent per band, and the three vector functions then do the
 * arithmetic. Two tables built at compile time replace nearly all calls of power functions.
 */
#include "codecs/mpa/decoder/requantizer.h"

#include "dsp/vector_basics.h"

#include <algorithm>
#include <cmath>

namespace vek {
namespace {

/// Larger magnitudes are rare, and are computed.
constexpr int kTabulatedMagnitudes = 512;

/// The signed power of x, at `kTabulatedMagnitudes` + x.
constexpr auto kPowers = [] {
    std::array<float, 2 * kTabulatedMagnitudes + 1> powers{};
    for (int x = 1; x <= kTabulatedMagnitudes; ++x) {
        // x times its cube root is x^(4/3): 8 gives 8 * 2 = 16, and -8 gives -16. The entry for 0
        // keeps its initial 0.
        powers[kTabulatedMagnitudes + x] = static_cast<float>(x * constant::root(x, 3));
        powers[kTabulatedMagnitudes - x] = -powers[kTabulatedMagnitudes + x];
    }
    return powers;
}();

constexpr int kGainCount = 1024;
constexpr int kUnityGain = kGainCount / 2;

constexpr auto kGains = [] {
    constexpr double kQuarterStep = constant::root(2, 4);
    std::array<float, kGainCount> gains{};
    // The table starts at 2^(-512 / 4) = 2^-128 and grows by a quarter of an octave per entry, so
    // that the entry `kUnityGain` is 1.
    double gain = constant::pow(2, -kUnityGain / 4);
    for (size_t i = 0; i < gains.size(); ++i, gain *= kQuarterStep)
        gains[i] = static_cast<float>(gain);
    return gains;
}();

} // namespace

DspStatus mpaRequantizePow43(const int16_t* src, float* dst, int32_t len) {
    if (anyNull(src, dst))
        return DSP_STATUS_NULL_POINTER;
    if (len < 0)
        return DSP_STATUS_BAD_SIZE;
#pragma GCC unroll 4
    for (int32_t i = 0; i < len; ++i) {
        // A single comparison checks both ends: -600 gives -88, which becomes a huge unsigned
        // index and goes to the computed branch just as 600 does.
        const size_t index = ptrdiff_t{src[i]} + kTabulatedMagnitudes;
        if (index < kPowers.size()) [[likely]]
            dst[i] = kPowers[index];
        else
            dst[i] = static_cast<float>(src[i] * std::cbrt(std::abs(src[i])));
    }
    return DSP_STATUS_OK;
}

DspStatus mpaGainFromExponent(const int16_t* src, int32_t offset, float* dst, int32_t len) {
    const auto gain = [offset](int16_t x) {
        // The unsigned offset makes the whole sum unsigned. It wraps at 2^32, a multiple of 1024,
        // so the remainder is right for negative differences too.
        return kGains[(x + kUnityGain - static_cast<uint32_t>(offset)) % kGainCount];
    };
    return detail::map(gain, len, dst, src);
}

DspStatus mpaScaleBands(float* values, const float* gains, const int16_t* bounds, int32_t bands) {
    if (const DspStatus status = checkVectors(bands, values, gains, bounds))
        return status;
    constexpr int kAtOnce = sizeof(F32x4) / sizeof(float);
    for (int32_t band = 0; band < bands; ++band) {
        const float gain = gains[band];
        const int end = bounds[band + 1];
        int i = bounds[band];
        for (; i + kAtOnce <= end; i += kAtOnce)
            storeVector(values + i, loadVector<F32x4>(values + i) * gain);
        for (; i < end; ++i)
            values[i] *= gain;
    }
    return DSP_STATUS_OK;
}

namespace mpa::decoder {

void mpaL3Requantize(const QuantizedLines& quantized, const GranuleInfo& info, const BandLayout& layout,
                     const ScaleFactors& factors, Spectrum& spectrum) {
    // Exponents count quarters of an octave. A global gain of 210 is 1, which is 2^15 on the 16-bit scale.
    constexpr int kUnityExponent = 210 - 4 * 15;
    constexpr int kSubblockStep = 8;
    // In quarters of an octave: a scale factor lowers the level by 2 or 4 a unit, which is a half
    // or a whole octave for every two units.
    const int scaleFactorStep = 2 << info.scalefacScale;
    const bool preemphasis = info.preflag && info.kind() == BlockKind::Long;

    const int lines = spectrum.nonzeroLines = quantized.nonzeroLines;
    const int bands = layout.bandsBelow(lines);
    std::array<int16_t, kMaxListedBands> exponents;
    for (int band = 0; band < bands; ++band) {
        const int scaleFactor = factors.of(layout, band) + (preemphasis ? kPreemphasis[band] : 0);
        const int subblockGain = band < layout.longBands ? 0 : info.subblockGain[layout.window(band)];
        // With a global gain of 180, a step of 2 and a scale factor of 5 the exponent is 170. Less
        // 150 that leaves 20 quarters, a gain of 2^5 = 32.
        exponents[band] =
            static_cast<int16_t>(info.globalGain - scaleFactorStep * scaleFactor - kSubblockStep * subblockGain);
    }
    std::array<float, kMaxListedBands> gains;
    mpaGainFromExponent(exponents.data(), kUnityExponent, gains.data(), bands);

    mpaRequantizePow43(quantized.values.data(), spectrum.lines.data(), lines);
    // Must come before the scaling: the last band may reach beyond `lines`, and the quantized
    // values there are undefined.
    std::fill(spectrum.lines.begin() + lines, spectrum.lines.end(), 0);
    mpaScaleBands(spectrum.lines.data(), gains.data(), layout.starts.data(), bands);
}

} // namespace mpa::decoder
} // namespace vek
