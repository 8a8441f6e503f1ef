#include "codecs/mpa/decoder/joint_stereo.h"

#include <algorithm>
#include <numbers>

namespace vek::mpa::decoder {
namespace {

/// Stands for the position of a band that is not coded in intensity stereo.
constexpr int kIllegal = -1;

using Positions = std::array<int, kMaxListedBands>;

struct Panning {
    float left, right;
};

/// MPEG-1: the share of the left channel, tan / (1 + tan) of the position times 15 degrees.
constexpr int kLastPosition = 6;
constexpr auto kLeftShares = constant::tabulate<float, kLastPosition + 1>([](int position) {
    const double sine = constant::sinPi(position / 12.0);
    return sine / (sine + constant::cosPi(position / 12.0));
});

/// MPEG-2: 2^(-i/4).
constexpr auto kAttenuations =
    constant::tabulate<float, 32>([](int i) { return constant::pow(constant::root(2, 4), -i); });

Panning panningOf(const MpaFrameHeader& header, const GranuleInfo& info, int position) {
    if (header.id == 1) {
        const int limited = std::min(position, kLastPosition);
        return {kLeftShares[limited], kLeftShares[kLastPosition - limited]};
    }
    const int intensityScale = info.scalefacCompress % 2;
    const float attenuation = kAttenuations[(position + 1) / 2 << intensityScale];
    return position % 2 == 1 ? Panning{attenuation, 1} : Panning{1, attenuation};
}

int codedPosition(const MpaFrameHeader& header, const BandLayout& layout, const ScaleFactors& factors, int band) {
    const int position = factors.of(layout, band);
    // The highest code is the illegal position. MPEG-1 takes 7 for that, however wide the scale factor was.
    const int bits = header.id == 1 ? 3 : factors.lsfSlen[band];
    return bits > 0 && position == (1 << bits) - 1 ? kIllegal : position;
}

/// The bands up to the highest in which the right channel has a line of its own; intensity stereo begins above them.
/// Each short window has its own such band, and the long bands of a mixed block lie below all three.
std::array<bool, kMaxListedBands> independentBands(const BandLayout& layout, const Spectrum& right) {
    std::array<bool, kMaxListedBands> independent{};
    std::array<bool, kShortWindows> seenInWindow{};
    bool seenAnywhere = false;
    for (int band = layout.count - 1; band >= 0; --band) {
        const bool hasLines =
            std::any_of(right.lines.begin() + layout.starts[band], right.lines.begin() + layout.starts[band + 1],
                        [](float x) { return x != 0; });
        seenAnywhere |= hasLines;
        if (band < layout.longBands) {
            independent[band] = seenAnywhere;
        } else {
            seenInWindow[layout.window(band)] |= hasLines;
            independent[band] = seenInWindow[layout.window(band)];
        }
    }
    return independent;
}

Positions intensityPositions(const MpaFrameHeader& header, const BandLayout& layout, const ScaleFactors& factors,
                             const Spectrum& right) {
    const auto independent = independentBands(layout, right);
    Positions positions{};
    for (int band = 0; band < layout.count; ++band) {
        // A band without a scale factor follows the one below it, if that is in intensity stereo too.
        const int below = band - (layout.count - layout.codedBands());
        if (independent[band])
            positions[band] = kIllegal;
        else if (band < layout.codedBands())
            positions[band] = codedPosition(header, layout, factors, band);
        else
            positions[band] = independent[below] ? 0 : positions[below];
    }
    return positions;
}

void undoMiddleSide(Spectrum& left, Spectrum& right, int first, int end) {
    constexpr float kHalfRootTwo = std::numbers::sqrt2_v<float> / 2;
    withWidestVectors([=, &left, &right] {
        for (int i = first; i < end; ++i) {
            const float middle = left.lines[i], side = right.lines[i];
            left.lines[i] = (middle + side) * kHalfRootTwo;
            right.lines[i] = (middle - side) * kHalfRootTwo;
        }
    });
}

void pan(Spectrum& left, Spectrum& right, int first, int end, Panning panning) {
    for (int i = first; i < end; ++i) {
        right.lines[i] = left.lines[i] * panning.right;
        left.lines[i] *= panning.left;
    }
}

} // namespace

void mpaL3DecodeStereo(const MpaFrameHeader& header, const GranuleInfo& info, const ScaleFactors& factors,
                       Spectrum& left, Spectrum& right) {
    left.nonzeroLines = right.nonzeroLines = std::max(left.nonzeroLines, right.nonzeroLines);
    if (!header.uses(MPA_JOINT_INTENSITY))
        return undoMiddleSide(left, right, 0, left.nonzeroLines);

    const BandLayout& layout = bandLayout(header, info.kind());
    const Positions positions = intensityPositions(header, layout, factors, right);
    for (int band = 0; band < layout.count; ++band) {
        const int first = layout.starts[band], end = layout.starts[band + 1];
        if (positions[band] != kIllegal)
            pan(left, right, first, end, panningOf(header, info, positions[band]));
        else if (header.uses(MPA_JOINT_MIDDLE_SIDE))
            undoMiddleSide(left, right, first, end);
    }
}

} // namespace vek::mpa::decoder
