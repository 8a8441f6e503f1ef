/*
 * Works out what the multichannel header implies: the channels present, the layout with the widths
 * of its crosstalk fields, and the slot from which a transmission channel takes its allocation and
 * samples. For the last, the mode selects a table row and the slot a column. Two of the table's
 * entries stand for a choice between L0 and R0, settled by the channel allocation and, where that
 * leaves it open, by dyn_cross_LR.
 */
#include "codecs/mpa/multichannel/extension_format.h"

#include <span>

namespace vek {

int32_t MpaMcHeader::channelMask(int baseChannels) const {
    constexpr std::array<int32_t, 4> kSurroundMasks{0, MPA_CHANNEL_MASK_MONO_SURROUND, MPA_CHANNEL_MASK_STEREO_SURROUND,
                                                    MPA_CHANNEL_MASK_SECOND_STEREO};
    // A stereo base with centre, stereo surround and LFE gives 2 + 4 + 16 + 64 = 86.
    return (baseChannels == 1 ? MPA_CHANNEL_MASK_CENTRE : MPA_CHANNEL_MASK_FRONT_PAIR) |
           (centreChannels() ? MPA_CHANNEL_MASK_CENTRE : 0) | kSurroundMasks[surround] |
           (lfe ? MPA_CHANNEL_MASK_LFE : 0);
}

MpaMcConfig mpaMcSetupConfig(const MpaMcHeader& header) {
    constexpr std::array<std::array<MpaMcConfig, 3>, 2> kConfigs{{
        {{{MPA_LAYOUT_2_0, 0, 0}, {MPA_LAYOUT_2_1, 2, 1}, {MPA_LAYOUT_2_2, 2, 3}}},
        {{{MPA_LAYOUT_3_0, 2, 1}, {MPA_LAYOUT_3_1, 3, 3}, {MPA_LAYOUT_3_2, 3, 4}}},
    }};
    // A second programme counts as no surround here, so with a centre it gives 3/0.
    return kConfigs[header.centreChannels()][header.surroundChannels()];
}

namespace mpa {
namespace {

/// A slot, or one of the pair that depends on what the transmission channels carry.
enum Source : uint8_t { L0, R0, T2, T3, T4, FrontSide, RearSide };

/// The sources of T2, T3 and T4.
using Sources = std::array<Source, kMaxExtensionChannels>;

// clang-format off
constexpr std::array<Sources, 15> kModes32{{
    {T2, T3, T4}, {T2, T3, R0}, {T2, L0, T4}, {FrontSide, T3, T4}, {T2, L0, R0},
    {FrontSide, T3, R0}, {FrontSide, L0, T4}, {FrontSide, L0, R0}, {T2, T3, T3}, {T2, T2, T4},
    {T2, T3, T2}, {T2, T2, R0}, {T2, L0, T2}, {FrontSide, T3, T3}, {T2, T2, T2},
}};
// The third column is left at zero, which reads as L0, so it must not be asked for in layouts with
// two transmission channels.
constexpr std::array<Sources, 5> kModes31{{{T2, T3}, {T2, RearSide}, {FrontSide, T3}, {FrontSide, RearSide}, {T2, T2}}};
constexpr std::array<Sources, 5> kModes22{{{T2, T3}, {T2, R0}, {L0, T3}, {L0, R0}, {T2, T2}}};
constexpr std::array<Sources, 2> kModesOfOneChannel{{{T2}, {FrontSide}}};
// clang-format on

std::span<const Sources> modesOf(MpaMcLayout layout) {
    switch (layout) {
    case MPA_LAYOUT_3_2:
        return kModes32;
    case MPA_LAYOUT_3_1:
        return kModes31;
    case MPA_LAYOUT_2_2:
        return kModes22;
    default:
        return kModesOfOneChannel;
    }
}

/// A T2 that carries left or right borrows from its own side.
Source frontSide(MpaMcLayout layout, const Crosstalk& crosstalk) {
    const int tc = crosstalk.tcAllocation;
    // These allocations put a left channel in T2, and they overrule `fromRight`: in 3/2,
    // allocation 7 gives L0 either way.
    if (tc == 1 || (layout == MPA_LAYOUT_3_2 && tc == 7) || (layout == MPA_LAYOUT_3_1 && tc == 5))
        return L0;
    return tc == 2 || (layout == MPA_LAYOUT_3_2 && tc == 6) || crosstalk.fromRight ? R0 : L0;
}

/// The same for T3 of 3/1.
Source rearSide(const Crosstalk& crosstalk) {
    const int tc = crosstalk.tcAllocation;
    // Allocations 4 and 5 fix the right side. From 0 to 2 the flag decides, and the others give
    // L0.
    return tc == 4 || tc == 5 || (tc < 3 && crosstalk.fromRight) ? R0 : L0;
}

} // namespace

bool isCrosstalkMode(MpaMcLayout layout, int mode) {
    // The mode field can hold more than the tables do: 3/2 has 15 modes in 4 bits, so 15 is
    // refused, and 3/1 has 5 in 3 bits.
    return mode < std::ssize(modesOf(layout));
}

int crosstalkSource(MpaMcLayout layout, const Crosstalk& crosstalk, int slot) {
    // The mode must have passed `isCrosstalkMode`, and the slot must be 2 or higher, as neither is
    // checked here.
    const Source source = modesOf(layout)[crosstalk.mode][slot - kFirstExtensionSlot];
    // The first five sources have the values of their slots, so they can be returned as they are.
    // In 3/2, mode 1 gives slot 3 itself but sends slot 4 to R0, slot 1.
    return source == FrontSide ? frontSide(layout, crosstalk) : source == RearSide ? rearSide(crosstalk) : source;
}

} // namespace mpa
} // namespace vek
