/*
 * Takes the dequantized lines of one granule to subband samples in three steps: reordering short
 * blocks, alias reduction, then the inverse transform with overlap-add. The steps work in place on
 * one `Spectrum` and share its `nonzeroLines`, an upper bound that lets them skip silent lines. A
 * step that moves energy upwards must raise that bound, or the next one would drop lines. Only
 * `overlap` lives on from granule to granule.
 */
#include "codecs/mpa/decoder/hybrid_synthesis.h"

#include "codecs/mpa/common/inverse_mdct.h"
#include "dsp/transpose.h"

#include <algorithm>

namespace vek::mpa::decoder {
namespace {

constexpr int kShortLines = kShortBlockLength / 2;

/// Eight neighbouring subbands are transformed at once, one in each lane.
using Lines = std::array<F32x8, kGranuleSlots>;
using Block = std::array<F32x8, kLongBlockLength>;

F32x8 reversed(F32x8 lines) {
    return __builtin_shufflevector(lines, lines, 7, 6, 5, 4, 3, 2, 1, 0);
}

Lines linesOf(const Spectrum& spectrum, int firstSubband) {
    Lines lines;
    for (const int first : {0, kLanes, kGranuleSlots - kLanes})
        loadTransposed(&spectrum.lines[firstSubband * kGranuleSlots + first], kGranuleSlots, &lines[first]);
    return lines;
}

Block longBlock(const Lines& lines, BlockType type) {
    Block block = inverseMdct(lines);
#pragma GCC unroll 36
    for (int i = 0; i < kLongBlockLength; ++i)
        block[i] *= kBlockWindows[type][i];
    return block;
}

/// The three short blocks overlap by half, in the middle of the time that a long block spans.
Block shortBlocks(const Lines& lines) {
    // Must start at zero, since the windows are added up. They cover samples 6 to 17, 12 to 23 and
    // 18 to 29; the first and last six stay zero.
    Block block{};
    for (int window = 0; window < kShortWindows; ++window) {
        std::array<F32x8, kShortLines> ofWindow;
        // Relies on the order that `mpaL3Reorder` leaves: the three windows side by side for each
        // line.
        for (int line = 0; line < kShortLines; ++line)
            ofWindow[line] = lines[kShortWindows * line + window];
        const auto samples = inverseMdct(ofWindow);
        for (int i = 0; i < kShortBlockLength; ++i)
            block[(window + 1) * kShortLines + i] += samples[i] * kBlockWindows[BLOCK_SHORT][i];
    }
    return block;
}

/// Puts normal blocks into the lowest two lanes.
[[gnu::noinline]] void mixInNormalBlocks(const Spectrum& spectrum, Block& block) {
    const Block normal = longBlock(linesOf(spectrum, 0), BLOCK_NORMAL);
    // Indices from 8 on pick from the second operand, so 10 to 15 keep lanes 2 to 7 of `block`.
    for (int i = 0; i < kLongBlockLength; ++i)
        block[i] = __builtin_shufflevector(normal[i], block[i], 0, 1, 10, 11, 12, 13, 14, 15);
}

/// The analysis mirrors the spectrum of every odd subband; negating its odd samples turns it back.
void overlapAdd(const Block& block, float* overlap, float* samples) {
    constexpr F32x8 kInversion{1, -1, 1, -1, 1, -1, 1, -1};
#pragma GCC unroll 18
    // One slot is a row of all subbands, hence the stride. The old overlap has to be read before
    // the second half of the new block replaces it.
    for (int slot = 0; slot < kGranuleSlots; ++slot) {
        const F32x8 sum = loadVector<F32x8>(overlap + slot * kSubbands) + block[slot];
        storeVector(samples + slot * kSubbands, slot % 2 == 1 ? sum * kInversion : sum);
        storeVector(overlap + slot * kSubbands, block[kGranuleSlots + slot]);
    }
}

} // namespace

void mpaL3Reorder(const BandLayout& layout, Spectrum& spectrum) {
    // Steps over three windows of equal width at a time. The bound raised below ends exactly where
    // the next group starts, so the strict comparison does not let it pull in a silent group.
    for (int band = layout.longBands; band < layout.count && layout.starts[band] < spectrum.nonzeroLines;
         band += kShortWindows) {
        const int width = layout.starts[band + 1] - layout.starts[band];
        float* lines = &spectrum.lines[layout.starts[band]];
        std::array<float, kGranuleLines> windows;
        std::copy_n(lines, kShortWindows * width, windows.begin());
        for (int line = 0; line < width; ++line)
            for (int window = 0; window < kShortWindows; ++window)
                lines[kShortWindows * line + window] = windows[window * width + line];
        // Interleaving can move a line up: with a width of 4, the last line of window 0 goes from
        // place 3 to 9. So the bound rises to the end of the group.
        spectrum.nonzeroLines = std::max<int>(spectrum.nonzeroLines, layout.starts[band + kShortWindows]);
    }
}

void mpaL3AliasReduce(BlockKind kind, Spectrum& spectrum) {
    static_assert(kAliasButterflies == kLanes);
    const int longSubbands = kind == BlockKind::Long ? kSubbands : kind == BlockKind::Mixed ? 2 : 0;
    // A butterfly reaches eight lines below its border, so it matters while the border is less
    // than eight above the bound. With 30 nonzero lines in a long block, `end` is 38, the borders
    // are 18 and 36, and the bound becomes 44.
    const int end = std::min(longSubbands * kGranuleSlots, spectrum.nonzeroLines + kAliasButterflies);
    withWidestVectors([&] {
        const auto cs = loadVector<F32x8>(kAliasCs.data()), ca = loadVector<F32x8>(kAliasCa.data());
        for (int border = kGranuleSlots; border < end; border += kGranuleSlots) {
            float* lines = &spectrum.lines[border];
            // Reversing the lower lines pairs the nearest neighbours on both sides of the border
            // first. Both sides are loaded before either is stored, as each result needs both old
            // values.
            const auto below = reversed(loadVector<F32x8>(lines - kLanes)), above = loadVector<F32x8>(lines);
            storeVector(lines - kLanes, reversed(below * cs - above * ca));
            storeVector(lines, above * cs + below * ca);
        }
    });
    // The last butterflies may have reached into the next subband.
    if (end > kGranuleSlots)
        spectrum.nonzeroLines = std::max(spectrum.nonzeroLines, (end - 1) / kGranuleSlots * kGranuleSlots + kLanes);
}

void mpaL3Imdct(const GranuleInfo& info, const Spectrum& spectrum, GranuleSamples& overlap, GranuleSamples& samples) {
    // Rounds up, so that a partly filled subband counts: 44 lines make 3 subbands.
    const int activeSubbands = (spectrum.nonzeroLines + kGranuleSlots - 1) / kGranuleSlots;
    withWidestVectors([&] {
        for (int first = 0; first < kSubbands; first += kLanes) {
            if (first >= activeSubbands) {
                // Silent subbands still owe the second half of their last block. The empty block
                // plays that out and clears the overlap for the next granule.
                overlapAdd({}, &overlap[first], &samples[first]);
                continue;
            }
            const Lines lines = linesOf(spectrum, first);
            Block block = info.blockType == BLOCK_SHORT ? shortBlocks(lines) : longBlock(lines, info.blockType);
            // The lowest two subbands of a mixed block are long, whatever the block type says of
            // the others.
            if (info.mixedBlock && first == 0)
                mixInNormalBlocks(spectrum, block);
            overlapAdd(block, &overlap[first], &samples[first]);
        }
    });
}

} // namespace vek::mpa::decoder
