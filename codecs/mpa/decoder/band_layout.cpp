/*
 * Works out the band edges of every sample rate at compile time, for long, short and mixed blocks.
 * A lookup then only picks an entry by the header's rate and the kind of block.
 */
#include "codecs/mpa/decoder/band_layout.h"

#include <algorithm>

namespace vek::mpa::decoder {
namespace {

constexpr BandLayout makeLayout(int rateIndex, int longBands, int firstShortBand) {
    const auto& shortStarts = kShortBandStarts[rateIndex];
    // The count starts at the long bands, whose end edge is copied too, because the first short
    // band begins there.
    BandLayout layout{longBands, longBands, firstShortBand, {}};
    std::copy_n(kLongBandStarts[rateIndex].begin(), longBands + 1, layout.starts.begin());
    for (int band = firstShortBand; band < kShortBands; ++band)
        for (int window = 0; window < kShortWindows; ++window, ++layout.count)
            layout.starts[layout.count + 1] = layout.starts[layout.count] + shortStarts[band + 1] - shortStarts[band];
    return layout;
}

/// By rate and kind. The long bands of a mixed block stand for the lowest three short ones.
constexpr auto kLayouts = constant::tabulate<std::array<BandLayout, 3>, kSampleRates>([](int rateIndex) {
    constexpr int kFirstMixedShortBand = 3;
    const bool mpeg1 = rateIndex / 3 == 1;
    // The order must match the values of `BlockKind`, which index it.
    return std::array{makeLayout(rateIndex, kLongBands, kShortBands), makeLayout(rateIndex, 0, 0),
                      makeLayout(rateIndex, mpeg1 ? 8 : 6, kFirstMixedShortBand)};
});

} // namespace

int BandLayout::bandsBelow(int line) const {
    int band = count;
    while (band > 0 && starts[band - 1] >= line)
        --band;
    return band;
}

const BandLayout& bandLayout(const MpaFrameHeader& header, BlockKind kind) {
    return kLayouts[header.rateIndex()][static_cast<size_t>(kind)];
}

} // namespace vek::mpa::decoder
