#include "codecs/mpa/encoder/layer3_quantizer.h"

#include "codecs/mpa/encoder/layer3_scale_factors.h"
#include "codecs/mpa/encoder/layer3_steps.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

void mpaL3ResetScaleFactors(GranuleChannel& channel) {
    channel.coding = {};
}

/// Amplifies each band as its scale factor says, and silences those that are not coded. The last band has no step of
/// its own, and is coded when any other is.
void amplifyBands(const GranuleChannel& channel, std::span<const BandStep> steps, LineMagnitudes& lines) {
    bool anyCoded = false;
    for (int band = 0; band < channel.bands->count; ++band) {
        const bool coded = band < std::ssize(steps) ? steps[band].largest > 0 : anyCoded;
        anyCoded |= coded;
        const float gain = coded ? powerOfTwo(3 * stepsFiner(channel.coding, band)) : 0;
        const LineRun run = channel.bands->lines(band);
        for (int line = run.begin; line < run.end; ++line)
            lines.lines34[line] *= gain;
    }
}

/// Walks from `step` to the first coarser step that fits or, when bits would be lost, to the first finer one that uses
/// them. Returns false when no step fits.
bool mpaL3RateLoop(GranuleChannel& channel, const LineMagnitudes& lines, int step, BitLimits limits,
                   const HuffmanTables& tables) {
    const StepLimits steps = mpaL3EstimateGlobalGain(withWidestVectors([&] {
        return peakOf(lines.lines34, {0, channel.bands->lineLimit});
    }));
    const auto bitsAt = [&](int candidate) {
        quantizeLines(lines, candidate, channel);
        channel.coding.globalGain = candidate - kFinestStep;
        return mpaL3CountBits(tables, channel);
    };

    step = std::clamp(step, steps.lower, steps.upper);
    int bits = bitsAt(step);
    while (bits < limits.least && step > steps.lower)
        bits = bitsAt(--step);
    while (bits > limits.most && step < steps.upper)
        bits = bitsAt(++step);
    return bits <= limits.most;
}

float achievedPe(const GranuleChannel& channel, const LineMagnitudes& lines) {
    constexpr float kLeastNoiseRatio = 1e-10F;
    const GranuleBands& bands = *channel.bands;
    const int step = channel.coding.globalGain + kFinestStep;
    PerBand<int> heardSteps;
    for (int band = 0; band < bands.count; ++band)
        heardSteps[band] = step - stepsFiner(channel.coding, band);
    const PerBand<float> noise = measureNoise(lines, bands, step, heardSteps);

    PerBand<float> gains;
    for (int band = 0; band < bands.count; ++band) {
        const float energy = channel.descriptor.energies[band];
        gains[band] = noise[band] < energy ? -fastLog2(std::max(noise[band] / energy, kLeastNoiseRatio)) : 0;
    }
    float pe = 0;
    for (int band = 0; band < bands.count; ++band)
        pe += gains[band] * bands.width(band);
    return kLog10Of2 * pe;
}

} // namespace

float mpaL3QuantizeChannel(GranuleChannel& channel, BitLimits limits, const HuffmanTables& tables, int id) {
    PerBand<BandStep> allSteps;
    const auto steps = std::span(allSteps).first(channel.bands->count - (channel.isShort() ? kShortWindows : 1));
    LineMagnitudes lines;
    takeMagnitudes(channel.xr, lines);

    mpaL3ResetScaleFactors(channel);
    mpaL3SearchBandSteps(channel, lines, steps);
    const int globalStep = mpaL3LimitStepSpread(steps, id == 1 && !channel.isShort(), channel.coding);
    chooseScaleFactors(steps, globalStep, channel.coding);
    mpaL3ScaleFactorBits(channel, id);
    amplifyBands(channel, steps, lines);

    // The coarsest step leaves only zeros, so a channel without scale factors always fits, if need be empty.
    while (!mpaL3RateLoop(channel, lines, globalStep, limits, tables)) {
        mpaL3ResetScaleFactors(channel);
        takeMagnitudes(channel.xr, lines);
        amplifyBands(channel, steps, lines);
    }
    return achievedPe(channel, lines);
}

} // namespace vek::mpa::encoder
