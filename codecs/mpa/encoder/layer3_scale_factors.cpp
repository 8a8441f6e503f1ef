#include "codecs/mpa/encoder/layer3_scale_factors.h"

#include <algorithm>
#include <bit>

namespace vek::mpa::encoder {
namespace {

/// The largest scale factor that every band can have.
constexpr int kMaxScaleFactor = 7;

/// A unit of scale factor is two steps, or four.
int stepsPerUnit(int scalefacScale) {
    return 2 << scalefacScale;
}

int reachOf(int scalefacScale) {
    return kMaxScaleFactor * stepsPerUnit(scalefacScale);
}

/// Over the coded bands.
struct StepRange {
    int lowest = kCoarsestStep;
    int highest = kFinestStep;
    int highestLowerLimit = kFinestStep;

    int spread() const { return highest - lowest; }
};

/// With `preemphasis`, the steps as they would be without what `preflag` adds at that many steps a unit.
StepRange rangeOf(std::span<const BandStep> steps, int preemphasis = 0) {
    StepRange range;
    for (size_t band = 0; band < steps.size(); ++band)
        if (steps[band].largest > 0) {
            const int step = steps[band].step + (preemphasis > 0 ? preemphasis * kPreemphasis[band] : 0);
            range = {std::min(range.lowest, step), std::max(range.highest, step),
                     std::max(range.highestLowerLimit, steps[band].limits.lower)};
        }
    return range;
}

void confineSteps(std::span<BandStep> steps, int lowest, int highest) {
    for (BandStep& band : steps)
        if (band.largest > 0 && (band.step < lowest || band.step > highest))
            band.moveTo(std::clamp(band.step, lowest, highest));
}

bool preflagSuffices(std::span<const BandStep> steps, int highest, int scalefacScale) {
    const StepRange emphasised = rangeOf(steps, stepsPerUnit(scalefacScale));
    return emphasised.spread() <= reachOf(scalefacScale) && emphasised.highest <= highest;
}

/// The first of the sixteen pairs of widths that are wide enough.
int mpaL3ChooseScalefacCompress(int lowerBits, int upperBits) {
    int index = 0;
    while (kSlen1[index] < lowerBits || kSlen2[index] < upperBits)
        ++index;
    return index;
}

} // namespace

int mpaL3LimitStepSpread(std::span<BandStep> steps, bool preflagAllowed, GranuleCoding& coding) {
    // The finest bands give way when bringing the others near them would overflow a value.
    StepRange range = rangeOf(steps);
    const int reach = reachOf(range.spread() > reachOf(0));
    range.lowest = std::max(range.lowest, range.highestLowerLimit - reach);
    confineSteps(steps, range.lowest, kCoarsestStep);

    for (coding.scalefacScale = 0; coding.scalefacScale <= 1; ++coding.scalefacScale) {
        if (range.spread() <= reachOf(coding.scalefacScale))
            return range.highest;
        coding.preflag = preflagAllowed && preflagSuffices(steps, range.highest, coding.scalefacScale);
        if (coding.preflag)
            return range.highest;
    }
    coding.scalefacScale = 1;
    confineSteps(steps, range.lowest, range.lowest + reach);
    return range.lowest + reach;
}

void chooseScaleFactors(std::span<const BandStep> steps, int globalStep, GranuleCoding& coding) {
    const int unit = stepsPerUnit(coding.scalefacScale);
    for (size_t band = 0; band < steps.size(); ++band) {
        const int largest = steps[band].largest;
        if (largest == 0)
            continue;
        // Any coarser than its own step, a band of ones could vanish.
        const int units = (globalStep - steps[band].step + (largest == 1 ? unit - 1 : 0)) / unit;
        coding.scaleFactors[band] = static_cast<uint8_t>(units - (coding.preflag ? kPreemphasis[band] : 0));
    }
}

int stepsFiner(const GranuleCoding& coding, int band) {
    return (coding.scaleFactors[band] + (coding.preflag ? kPreemphasis[band] : 0)) * stepsPerUnit(coding.scalefacScale);
}

void mpaL3ScaleFactorBits(GranuleChannel& channel, int id) {
    GranuleCoding& coding = channel.coding;
    const auto& sizes = channel.partitionSizes();
    auto& slen = coding.slen;
    for (int partition = 0, first = 0; partition < kScaleFactorPartitions; first += sizes[partition++])
        slen[partition] =
            std::bit_width(std::ranges::max(std::span(coding.scaleFactors).subspan(first, sizes[partition])));

    if (id == 1) {
        const int index = mpaL3ChooseScalefacCompress(std::max(slen[0], slen[1]), std::max(slen[2], slen[3]));
        coding.scalefacCompress = index;
        slen = {kSlen1[index], kSlen1[index], kSlen2[index], kSlen2[index]};
    } else {
        coding.scalefacCompress = ((slen[0] * 5 + slen[1]) * 4 + slen[2]) * 4 + slen[3];
    }
    coding.part2Length = 0;
    for (int partition = 0; partition < kScaleFactorPartitions; ++partition)
        coding.part2Length += sizes[partition] * slen[partition];
}

} // namespace vek::mpa::encoder
