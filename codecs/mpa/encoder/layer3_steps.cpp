#include "codecs/mpa/encoder/layer3_steps.h"

#include "codecs/mpa/common/huffman_codes.h"
#include "codecs/mpa/common/interleaving.h"
#include "codecs/mpa/encoder/logarithms.h"
#include "dsp/constant_math.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vek {

DspStatus mpaPowThreeQuarters(const float* src, float* dst, int32_t len) {
    if (anyNull(src, dst))
        return DSP_STATUS_NULL_POINTER;
    if (len < 1)
        return DSP_STATUS_BAD_SIZE;
    withWidestVectors([=] {
        for (int32_t i = 0; i < len; ++i) {
            const float root = std::sqrt(std::abs(src[i]));
            dst[i] = root * std::sqrt(root);
        }
    });
    return mpa::misaligned(src) || mpa::misaligned(dst) ? DSP_STATUS_WARN_MISALIGNED : DSP_STATUS_OK;
}

namespace mpa::encoder {
namespace {

constexpr float kRounding = 0.5F - 0.0946F;

float scaleOf(int step) {
    return powerOfTwo(-3 * step);
}

F32x8 quantizeLanes(F32x8 lines34, float scale) {
    return __builtin_convertvector(__builtin_convertvector(lines34 * scale + kRounding, I32x8), F32x8);
}

/// x^(4/3) for whole numbers, to single precision and without the table look-ups that vectors are slow at. Dividing the
/// bits of x by -3 comes within 4% of x^(-1/3), and each step of Newton's method squares that error.
F32x8 powFourThirds(F32x8 x) {
    constexpr float kBitsOfOneTimesFourThirds = 0x54A2'1D00;
    const F32x8 bits = __builtin_convertvector(reinterpret_cast<I32x8>(x), F32x8);
    auto root = reinterpret_cast<F32x8>(__builtin_convertvector(kBitsOfOneTimesFourThirds - bits * (1.0F / 3), I32x8));
    const F32x8 third = x * (1.0F / 3);
    for (int iteration = 0; iteration < 3; ++iteration)
        root *= 4.0F / 3 - (third * root) * (root * root);
    const F32x8 twoThirds = x * root;
    return twoThirds * twoThirds;
}

/// The energy of the error when the run is quantised at `step` and heard at `heardStep`.
float mpaL3Quantize(const LineMagnitudes& lines, LineRun run, int step, int heardStep) {
    const float scale = scaleOf(step), stepSize = powerOfTwo(4 * heardStep);
    return sumOver(run, [&](int first) {
        const F32x8 heard = powFourThirds(quantizeLanes(lanesAt(lines.lines34, first), scale)) * stepSize;
        const F32x8 error = lanesAt(lines.absLines, first) - heard;
        return error * error;
    });
}

bool mostlyZeros(const LineMagnitudes& lines, LineRun run, int step) {
    const float scale = scaleOf(step);
    const float others = sumOver(run, [&](int first) {
        const F32x8 values = quantizeLanes(lanesAt(lines.lines34, first), scale);
        return values < 1 ? values : F32x8{} + 1;
    });
    return 4 * others <= run.width();
}

/// The noise of a line x at step s is about |x|^(1/2) * 2^(3s/8) / 6.75.
int estimateStep(float threshold, float sumOfRoots, StepLimits limits) {
    const float step = 8.0F / 3 * std::log2(6.75F * threshold / sumOfRoots) + 0.5F;
    return static_cast<int>(std::clamp<float>(step, limits.lower, limits.upper));
}

/// A slightly coarser step may by luck give less noise.
int quietestStepFrom(int step, const LineMagnitudes& lines, LineRun run, StepLimits limits) {
    constexpr int kCoarserSteps = 4;
    int best = step;
    float leastNoise = mpaL3Quantize(lines, run, step, step);
    for (int coarser = step + 1; coarser <= std::min(step + kCoarserSteps, limits.upper); ++coarser) {
        const float noise = mpaL3Quantize(lines, run, coarser, coarser);
        best = noise < leastNoise ? coarser : best;
        leastNoise = std::min(noise, leastNoise);
    }
    return best;
}

/// Unless the band is expendable, a step that leaves little of it is made up to two steps finer.
int refineStep(int estimate, bool expendable, const LineMagnitudes& lines, LineRun run, StepLimits limits) {
    const int finest = expendable ? estimate : std::max(estimate - 2, limits.lower);
    int step = estimate;
    while (step > finest && mostlyZeros(lines, run, step))
        --step;
    return step == estimate ? quietestStepFrom(step, lines, run, limits) : step;
}

} // namespace

int BandStep::largest() const {
    return static_cast<int>(peak * scaleOf(step) + kRounding);
}

float powerOfTwo(int sixteenths) {
    static constexpr auto kOctave =
        constant::tabulate<float, 16>([](int i) { return constant::pow(constant::root(2, 16), i); });
    return kOctave[sixteenths & 15] * exactExp2(sixteenths >> 4);
}

void takeMagnitudes(const GranuleLines& xr, LineMagnitudes& lines) {
    std::ranges::transform(xr, lines.absLines.begin(), [](float line) { return std::abs(line); });
    mpaPowThreeQuarters(xr.data(), lines.lines34.data(), static_cast<int32_t>(xr.size()));
}

StepLimits mpaL3EstimateGlobalGain(float peak) {
    if (peak <= 0)
        return {kFinestStep, kFinestStep};
    const auto stepThatGives = [octaves = std::log2(peak)](float value) {
        return static_cast<int>(std::ceil(16.0F / 3 * (octaves - std::log2(value))));
    };
    return {std::clamp(stepThatGives(kMaxMagnitude), kFinestStep, kCoarsestStep),
            std::clamp(stepThatGives(1 - kRounding) + 1, kFinestStep, kCoarsestStep)};
}

void mpaL3SearchBandSteps(const GranuleChannel& channel, const LineMagnitudes& lines, std::span<BandStep> steps) {
    withWidestVectors([&] {
        GranuleLines roots;
        std::ranges::transform(lines.absLines, roots.begin(), [](float line) { return std::sqrt(line); });

        const BandDescriptor& descriptor = channel.descriptor;
        for (int band = 0; band < std::ssize(steps); ++band) {
            const float threshold = descriptor.thresholds[band];
            const LineRun run = channel.bands->lines(band);
            const bool audible = threshold > 0 && threshold <= descriptor.energies[band];
            const float peak = audible ? peakOf(lines.lines34, run) : 0;
            steps[band] = {mpaL3EstimateGlobalGain(peak), peak, kFinestStep};
            if (peak > 0) {
                const StepLimits limits = steps[band].limits;
                const bool expendable = descriptor.bandsRemoved || descriptor.flags[band] == BandFlag::Excluded;
                steps[band].step =
                    refineStep(estimateStep(threshold, sumOf(roots, run), limits), expendable, lines, run, limits);
            }
        }
    });
}

void quantizeLines(const LineMagnitudes& lines, int step, GranuleChannel& channel) {
    withWidestVectors([&] {
        const float scale = scaleOf(step);
        for (int line = 0; line < kGranuleLines; ++line)
            channel.quantized[line] = static_cast<int16_t>(lines.lines34[line] * scale + kRounding);
    });
}

PerBand<float> measureNoise(const LineMagnitudes& lines, const GranuleBands& bands, int step,
                            const PerBand<int>& heardSteps) {
    return withWidestVectors([&] {
        PerBand<float> noise{};
        for (int band = 0; band < bands.count; ++band)
            noise[band] = mpaL3Quantize(lines, bands.lines(band), step, heardSteps[band]);
        return noise;
    });
}

} // namespace mpa::encoder
} // namespace vek
