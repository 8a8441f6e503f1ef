#include "codecs/mpa/encoder/layer3_steps.h"

#include "codecs/mpa/common/huffman_codes.h"
#include "codecs/mpa/common/interleaving.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

/// How many steps the search compares.
constexpr int kCandidateSteps = 5;

// From `kFinestStep` on: what a step multiplies `lines34` by, and what a value of 1 is heard as.
constexpr size_t kSteps = kCoarsestStep - kFinestStep + kCandidateSteps;
constexpr auto kScales = constant::tabulate<float, kSteps>([](int i) { return powerOfTwo(-3 * (kFinestStep + i)); });
constexpr auto kStepSizes = constant::tabulate<float, kSteps>([](int i) { return powerOfTwo(4 * (kFinestStep + i)); });

float scaleOf(int step) {
    return kScales[step - kFinestStep];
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

/// The squares of the errors of eight lines that are quantized at `scale` and heard at `stepSize`.
F32x8 noiseOfLanes(const LineMagnitudes& lines, int first, float scale, float stepSize) {
    const F32x8 heard = powFourThirds(quantizeLanes(lanesAt(lines.lines34, first), scale)) * stepSize;
    const F32x8 error = lanesAt(lines.absLines, first) - heard;
    return error * error;
}

/// The noise of a band at `step` and at each of the next coarser steps. In one pass their long calculations overlap.
std::array<float, kCandidateSteps> mpaL3Quantize(const LineMagnitudes& lines, LineRun run, int step) {
    const float *scales = &kScales[step - kFinestStep], *sizes = &kStepSizes[step - kFinestStep];
    std::array<F32x8, kCandidateSteps> sums{};
    for (int first = run.begin; first < run.end; first += kLanes)
#pragma GCC unroll 8
        for (int i = 0; i < kCandidateSteps; ++i)
            sums[i] += firstLanes(noiseOfLanes(lines, first, scales[i], sizes[i]), run.end - first);
    std::array<float, kCandidateSteps> noise;
    for (int i = 0; i < kCandidateSteps; ++i)
        noise[i] = foldLanes(sums[i], std::plus());
    return noise;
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
    const float step = 8.0F / 3 * fastLog2(6.75F * threshold / sumOfRoots) + 0.5F;
    return static_cast<int>(std::clamp<float>(step, limits.lower, limits.upper));
}

/// A slightly coarser step may by luck give less noise.
int quietestStepFrom(int step, const LineMagnitudes& lines, LineRun run, StepLimits limits) {
    const auto noise = mpaL3Quantize(lines, run, step);
    int best = 0;
    float least = noise[0];
    for (int i = 1; i < kCandidateSteps; ++i) {
        const float candidate = step + i <= limits.upper ? noise[i] : least;
        best += (i - best) * (candidate < least); // No branch could predict it.
        least = std::min(least, candidate);
    }
    return step + best;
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

void BandStep::moveTo(int newStep) {
    step = newStep;
    largest = static_cast<int>(peak * scaleOf(step) + kRounding);
}

void takeMagnitudes(const GranuleLines& xr, LineMagnitudes& lines) {
    std::ranges::transform(xr, lines.absLines.begin(), [](float line) { return std::abs(line); });
    mpaPowThreeQuarters(xr.data(), lines.lines34.data(), static_cast<int32_t>(xr.size()));
}

StepLimits mpaL3EstimateGlobalGain(float peak) {
    if (peak <= 0)
        return {kFinestStep, kFinestStep};
    const auto stepThatGives = [octaves = fastLog2(peak)](float value) {
        return static_cast<int>(std::ceil(16.0F / 3 * (octaves - fastLog2(value))));
    };
    return {std::clamp(stepThatGives(kMaxMagnitude), kFinestStep, kCoarsestStep),
            std::clamp(stepThatGives(1 - kRounding) + 1, kFinestStep, kCoarsestStep)};
}

void mpaL3SearchBandSteps(const GranuleChannel& channel, const LineMagnitudes& lines, std::span<BandStep> steps) {
    // Stage by stage rather than band by band, so that no band waits for the logarithms of the one before.
    withWidestVectors([&] {
        GranuleLines roots;
        std::ranges::transform(lines.absLines, roots.begin(), [](float line) { return std::sqrt(line); });

        const BandDescriptor& descriptor = channel.descriptor;
        PerBand<float> peaks, sumsOfRoots;
        for (int band = 0; band < std::ssize(steps); ++band) {
            const float threshold = descriptor.thresholds[band];
            const bool audible = threshold > 0 && threshold <= descriptor.energies[band];
            peaks[band] = audible ? peakOf(lines.lines34, channel.bands->lines(band)) : 0;
            sumsOfRoots[band] = sumOf(roots, channel.bands->lines(band));
        }
        for (size_t band = 0; band < steps.size(); ++band) {
            const StepLimits limits = mpaL3EstimateGlobalGain(peaks[band]);
            const int estimate =
                peaks[band] > 0 ? estimateStep(descriptor.thresholds[band], sumsOfRoots[band], limits) : kFinestStep;
            steps[band] = {limits, peaks[band], estimate, 0};
        }
        for (int band = 0; band < std::ssize(steps); ++band)
            if (BandStep& result = steps[band]; result.peak > 0) {
                const bool expendable = descriptor.bandsRemoved || descriptor.flags[band] == BandFlag::Excluded;
                result.moveTo(refineStep(result.step, expendable, lines, channel.bands->lines(band), result.limits));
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
        for (int band = 0; band < bands.count; ++band) {
            const float scale = scaleOf(step), stepSize = powerOfTwo(4 * heardSteps[band]);
            noise[band] =
                sumOver(bands.lines(band), [&](int first) { return noiseOfLanes(lines, first, scale, stepSize); });
        }
        return noise;
    });
}

} // namespace mpa::encoder
} // namespace vek
