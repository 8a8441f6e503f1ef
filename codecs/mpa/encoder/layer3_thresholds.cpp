/*
 * Finds how much noise each band of a channel can hide. The energies of the lines are summed in
 * partitions, spread to their neighbours, lowered by a fixed ratio and held above the threshold in
 * quiet. The result is limited against the block before, shared among the lines and gathered into
 * bands. A `MaskingHistory` carries thresholds and block type from granule to granule, so it
 * belongs to one channel, whose granules must come in order. The model is initialized before a
 * history is reset from it.
 */
#include "codecs/mpa/encoder/layer3_thresholds.h"

#include "codecs/mpa/encoder/layer3_bandwidth.h"
#include "codecs/mpa/encoder/psycho_tables.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vek::mpa::encoder {
namespace {

// By `MpaFrameHeader::rateIndex`.
constexpr std::array<int, 6> kLongPartitionCounts{63, 66, 60, 70, 69, 66};
constexpr std::array<int, 6> kShortPartitionCounts{46, 46, 47, 42, 42, 44};

/// The last partitions of a long granule, where the bark scale has grown too flat to divide by.
constexpr std::array<uint8_t, 3> kTopWidths{42, 50, 15};

constexpr double kHighestBark = 24;

using PartitionWidths = std::array<uint8_t, kMaxPartitions>;

/// Divides `lines` lines into `count` partitions of at least one line, and otherwise of equal width in bark.
PartitionWidths divideByBark(int lines, int count, double lineHertz) {
    PartitionWidths widths{};
    for (int partition = 0, begin = 0; partition < count; begin += widths[partition++]) {
        const double from = barkOf(begin * lineHertz);
        // The rest of the scale is shared anew each time, so a partition widened to its one line
        // takes the excess from all later ones. For the last the divisor is 1, and it runs to the
        // end.
        const double to = from + (barkOf(lines * lineHertz) - from) / (count - partition);
        int end = begin + 1;
        while (end < lines && barkOf((end + 0.5) * lineHertz) < to)
            ++end;
        widths[partition] = static_cast<uint8_t>(end - begin);
    }
    return widths;
}

/// The energy that a partition can hold unheard. It follows the threshold in quiet up to a ceiling, 96 dB below full
/// scale in each line, so that the ends of the spectrum survive being played loud.
float absoluteThreshold(LineRun lines, int windowLines, double lineHertz) {
    constexpr double kCeilingDecibels = 20, kCeilingEnergy = 2.58e-10, kLargestThreshold = 1.29e-8;
    constexpr double kTableLineHertz = 48000.0 / 1024;
    const std::span<const float> inQuiet = kPsychoTables[1].thresholdInQuiet;

    double decibels = kCeilingDecibels;
    for (int line = lines.begin; line < lines.end; ++line) {
        const auto entry = static_cast<size_t>((line + 0.5) * lineHertz / kTableLineHertz);
        // The most sensitive line decides for the whole partition.
        decibels = std::min<double>(decibels, inQuiet[std::min(entry, inQuiet.size() - 1)]);
    }
    const double longLine = kCeilingEnergy * std::pow(10.0, (decibels - kCeilingDecibels) / 10);
    const double windows = static_cast<double>(kGranuleLines) / windowLines;
    // At the ceiling of 20 dB the cap is reached by 50 lines, 50 * 2.58e-10 being 1.29e-8. The
    // factor for shorter windows comes after the cap, so it raises the capped value as well.
    return static_cast<float>(windows * std::min(lines.width() * longLine, kLargestThreshold));
}

void buildPartitions(MaskingPartitions& masking, int sampleRate, int windowLines, int count,
                     std::span<const uint8_t> topWidths) {
    const double lineHertz = 0.5 * sampleRate / windowLines;
    const int dividedCount = count - static_cast<int>(topWidths.size());
    // The fixed top widths are taken off first: for a long block 42 + 50 + 15 = 107 of 576 lines,
    // which leaves 469 to divide by bark.
    const int dividedLines = windowLines - std::accumulate(topWidths.begin(), topWidths.end(), 0);
    PartitionWidths widths = divideByBark(dividedLines, dividedCount, lineHertz);
    std::ranges::copy(topWidths, widths.begin() + dividedCount);

    PartitionValues barks{};
    for (int partition = 0, begin = 0; partition < count; begin += widths[partition++]) {
        const LineRun lines{begin, begin + widths[partition]};
        barks[partition] =
            static_cast<float>(std::min(barkOf(0.5 * (lines.begin + lines.end) * lineHertz), kHighestBark));
        masking.absoluteThresholds[partition] = absoluteThreshold(lines, windowLines, lineHertz);
    }
    masking.partitions.build(std::span(widths).first(count), barks, 3);
}

/// The noise that each partition of a block can hide, were the block on its own.
PartitionValues maskingOf(const MaskingPartitions& masking, const GranuleLines& lines) {
    constexpr float kMaskingRatio = 0.0012589254F; // -29 dB
    const Partitions& partitions = masking.partitions;
    PartitionValues values =
        partitions.spread(partitions.sum([&](int first) { return lanesAt(lines, first) * lanesAt(lines, first); }));
    // The threshold in quiet is a floor and is not added, so in a silent block it alone remains.
    for (int partition = 0; partition < kMaxPartitions; ++partition)
        values[partition] = std::max(values[partition] * kMaskingRatio * partitions.spreadingNorm(partition),
                                     masking.absoluteThresholds[partition]);
    return values;
}

/// From one block to the next a threshold can at most double, and fall by at most 20 dB.
PartitionValues limitPreEcho(PartitionValues thresholds, const PartitionValues& previous) {
    // With a previous threshold of 4, a new one of 10 becomes 8, one of 1 stays, and one of 0.01
    // becomes 0.04.
    for (int partition = 0; partition < kMaxPartitions; ++partition)
        thresholds[partition] =
            std::min(2 * previous[partition], std::max(thresholds[partition], 0.01F * previous[partition]));
    return thresholds;
}

// Turns the energy of a partition into energy per line, so that bands can be formed across the
// borders of partitions.
GranuleLines shareAmongLines(const Partitions& partitions, PartitionValues thresholds) {
    for (int partition = 0; partition < partitions.count(); ++partition)
        thresholds[partition] /= partitions.lines(partition).width();
    GranuleLines lineThresholds;
    partitions.fillLines(thresholds, lineThresholds);
    return lineThresholds;
}

// Taking the smallest line for all keeps evenly spread noise hidden in every partition that the
// band touches. Four lines of 2, 2, 3 and 3 give 8, not 10.
float bandThreshold(const GranuleLines& thresholds, LineRun lines) {
    return lines.width() * smallestOf(thresholds, lines);
}

// Puts the lines of one window side by side in rising frequency, as the partitions of a short
// block expect them. Bands of the same window are `kShortWindows` apart in the channel, and the
// lines after the window stay zero.
GranuleLines gatherWindow(const GranuleChannel& channel, int window) {
    const GranuleBands& bands = *channel.bands;
    GranuleLines lines{};
    for (int band = window; band < bands.count; band += kShortWindows)
        std::copy_n(&channel.xr[bands.starts[band]], bands.width(band), &lines[bands.linesInWindow(band).begin]);
    return lines;
}

void mpaL3LongThresholds(MaskingHistory& history, const MaskingPartitions& masking, GranuleChannel& channel) {
    const PartitionValues own = maskingOf(masking, channel.xr);
    // A stop block follows short blocks, which leave `longThresholds` untouched, so the values
    // there are too old to limit it.
    const PartitionValues limited = channel.blockType == BLOCK_STOP ? own : limitPreEcho(own, history.longThresholds);
    // The unlimited thresholds are kept, so a limit applied to one block does not hold down the
    // next.
    history.longThresholds = own;

    const GranuleLines thresholds = shareAmongLines(masking.partitions, limited);
    for (int band = 0; band < channel.bands->count; ++band)
        channel.descriptor.thresholds[band] = bandThreshold(thresholds, channel.bands->lines(band));
}

void mpaL3ShortThresholds(MaskingHistory& history, const MaskingPartitions& masking, GranuleChannel& channel) {
    constexpr float kAttackRatio = 0.01F, kAttackCeiling = 1e-9F;
    PartitionValues previous = history.firstWindowThresholds;
    for (int window = 0; window < kShortWindows; ++window) {
        const PartitionValues own = maskingOf(masking, gatherWindow(channel, window));
        // After a start block the stored window is from an earlier short granule, so the first
        // window stands on its own. This reads the block type of the granule before, which
        // `findThresholds` therefore replaces only at the end.
        const bool followsLongBlock = window == 0 && history.blockType == BLOCK_START;
        const PartitionValues limited = followsLongBlock ? own : limitPreEcho(own, previous);
        // Later windows are limited against the unlimited thresholds of the window before, whereas
        // the history keeps the limited ones of the first window.
        previous = own;
        if (window == 0)
            history.firstWindowThresholds = limited;

        const GranuleLines thresholds = shareAmongLines(masking.partitions, limited);
        for (int band = window; band < channel.bands->count; band += kShortWindows) {
            // In the window of the attack the threshold falls by 20 dB and to 1e-9 at most: 5e-8
            // becomes 5e-10, and 5e-7 becomes 1e-9.
            const float threshold = bandThreshold(thresholds, channel.bands->linesInWindow(band));
            channel.descriptor.thresholds[band] =
                window == channel.attackWindow ? std::min(threshold * kAttackRatio, kAttackCeiling) : threshold;
        }
    }
}

} // namespace

void mpaL3PsychoModelInit(MaskingModel& model, const MpaFrameHeader& header) {
    const int rate = header.rateIndex();
    buildPartitions(model.longBlocks, header.sampleRate(), kGranuleLines, kLongPartitionCounts[rate], kTopWidths);
    buildPartitions(model.shortBlocks, header.sampleRate(), kShortWindowLines, kShortPartitionCounts[rate], {});
}

// Starting from the thresholds in quiet holds a first normal block to at most twice those. The
// model must already be built, since its values are copied here.
void mpaL3PsychoModelReset(MaskingHistory& history, const MaskingModel& model) {
    history = {model.longBlocks.absoluteThresholds, model.shortBlocks.absoluteThresholds, BLOCK_NORMAL};
}

void findThresholds(MaskingHistory& history, const MaskingModel& model, GranuleChannel& channel) {
    withWidestVectors([&] {
        if (channel.isShort())
            mpaL3ShortThresholds(history, model.shortBlocks, channel);
        else
            mpaL3LongThresholds(history, model.longBlocks, channel);
    });
    history.blockType = channel.blockType;
}

} // namespace vek::mpa::encoder
