/*
 * Turns the subband samples of a granule into its frequency lines. The samples are windowed and
 * transformed for eight subbands at a time, as one long block with alias reduction or as three
 * short blocks whose lines are sorted by band and window. The channel's block type selects the
 * path and the window, so it must be set beforehand, and for short blocks so must the bands. Lines
 * beyond the bandwidth end up as zeros.
 */
#include "codecs/mpa/encoder/layer3_hybrid.h"

#include "codecs/mpa/common/forward_mdct.h"
#include "dsp/transpose.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

/// Line k of every subband in row k, so that a vector holds eight subbands. A column of zeros follows the last subband.
template <size_t Lines>
using LineRows = std::array<PaddedLines<kSubbands>, Lines>;

/// Windows and transforms one block of each subband below `subbandLimit`. The others give zeros.
template <size_t Length>
LineRows<Length / 2> mpaL3Mdct(const float* slots, const std::array<float, kLongBlockLength>& window,
                               int subbandLimit) {
    constexpr float kScale = 4.0F / Length;
    LineRows<Length / 2> rows{};
    for (int first = 0; first < subbandLimit; first += kLanes) {
        std::array<F32x8, Length> block;
        for (size_t slot = 0; slot < Length; ++slot)
            block[slot] = loadVector<F32x8>(slots + slot * kSubbands + first) * window[slot];
        const auto lines = mpaMdctKernel<Length>(block.data());
        // Clears the lanes at or above the limit: with 20 subbands the third vector, which starts
        // at 16, keeps four lanes.
        const F32x8 scales = firstLanes(F32x8{} + kScale, subbandLimit - first);
        for (size_t line = 0; line < lines.size(); ++line)
            storeVector(&rows[line][first], lines[line] * scales);
    }
    return rows;
}

/// The butterflies across the boundary above each subband but the last.
void reduceAliasing(LineRows<kGranuleSlots>& rows) {
    for (int i = 0; i < kAliasButterflies; ++i) {
        auto& belowBoundary = rows[kGranuleSlots - 1 - i];
        auto& aboveBoundary = rows[i];
        // The last vector pairs subband 31 with the column of zeros. That would scale a value that
        // has no neighbour above, so it is saved here and put back after the loop.
        const float lastSubband = belowBoundary[kSubbands - 1];
        for (int first = 0; first < kSubbands; first += kLanes) {
            const F32x8 below = lanesAt(belowBoundary, first), above = lanesAt(aboveBoundary, first + 1);
            storeVector(&belowBoundary[first], below * kAliasCs[i] + above * kAliasCa[i]);
            storeVector(&aboveBoundary[first + 1], above * kAliasCs[i] - below * kAliasCa[i]);
        }
        belowBoundary[kSubbands - 1] = lastSubband;
    }
}

void transformLongBlock(SubbandHistory subbands, const Bandwidth& bandwidth, GranuleChannel& channel) {
    auto rows =
        mpaL3Mdct<kLongBlockLength>(subbands.data(), kBlockWindows[channel.blockType], bandwidth.bandLimitSubbands);
    reduceAliasing(rows);

    for (int subband = 0; subband < kSubbands; subband += kLanes)
        for (const int firstLine : {0, kLanes, kGranuleSlots - kLanes}) {
            std::array<F32x8, kLanes> lines;
            for (int i = 0; i < kLanes; ++i)
                lines[i] = lanesAt(rows[firstLine + i], subband);
            storeTransposed(&channel.xr[subband * kGranuleSlots + firstLine], kGranuleSlots, lines.data());
        }
    // Alias reduction can carry energy into the subband above the limit, so the clearing has to
    // follow it.
    std::fill(channel.xr.begin() + bandwidth.longLimitLines, channel.xr.end(), 0);
}

void transformShortBlocks(SubbandHistory subbands, const Bandwidth& bandwidth, GranuleChannel& channel) {
    constexpr int kLines = kShortBlockLength / 2;
    const GranuleBands& bands = *channel.bands;
    // The loops below skip lines beyond the bandwidth and rely on these zeros.
    channel.xr = {};
    for (int window = 0; window < kShortWindows; ++window) {
        // The windows start at slots 6, 12 and 18 and overlap by half, in the middle of the span
        // that a long block covers.
        const auto rows = mpaL3Mdct<kShortBlockLength>(&subbands[(window + 1) * kLines * kSubbands],
                                                       kBlockWindows[BLOCK_SHORT], bandwidth.bandLimitSubbands);
        for (int band = window; band < bands.count; band += kShortWindows) {
            const LineRun run = bands.linesInWindow(band);
            float* to = &channel.xr[bands.starts[band]];
            for (int line = run.begin; line < std::min(run.end, bandwidth.shortLimitLines); ++line)
                *to++ = rows[line % kLines][line / kLines];
        }
    }
}

} // namespace

void invertFrequencies(std::span<float> subbands) {
    withWidestVectors([=] {
        constexpr F32x8 kSigns{1, -1, 1, -1, 1, -1, 1, -1};
        // Negates the odd subbands in the odd slots. Slots are counted from the start of the span,
        // so it must begin at an even slot and hold whole ones.
        for (size_t oddSlot = kSubbands; oddSlot < subbands.size(); oddSlot += size_t{2} * kSubbands)
            for (size_t first = oddSlot; first < oddSlot + kSubbands; first += kLanes)
                storeVector(&subbands[first], loadVector<F32x8>(&subbands[first]) * kSigns);
    });
}

void mpaL3AnalyzeGranule(SubbandHistory subbands, const Bandwidth& bandwidth, GranuleChannel& channel) {
    withWidestVectors([&] {
        if (channel.isShort())
            transformShortBlocks(subbands, bandwidth, channel);
        else
            transformLongBlock(subbands, bandwidth, channel);
    });
}

} // namespace vek::mpa::encoder
