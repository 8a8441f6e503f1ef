/*
 * Turns the bit rate of a channel into the share of the spectrum to code and a noise ratio for
 * each band. codedShare interpolates the share from a table, chooseBandwidth turns it into limits
 * in subbands and lines, and layOutBands spreads the channel's bits over the bands below such a
 * limit, once for long and once for short granules. No state is kept between calls.
 */
#include "codecs/mpa/encoder/layer3_bandwidth.h"

#include <algorithm>
#include <cmath>

namespace vek::mpa::encoder {
namespace {

constexpr double kReferenceRate = 44100;

struct BandwidthPoint {
    double kbitPerSecond;
    double hertz;
};

/// For one channel at the reference rate.
// clang-format off
constexpr std::array<BandwidthPoint, 16> kBandwidths{{
    {0, 0}, {4, 2200}, {8, 3600}, {12, 4500}, {16, 5800}, {20, 7200}, {24, 8200}, {28, 9300},
    {32, 10300}, {40, 14000}, {48, 15700}, {56, 17500}, {64, 19000}, {96, 19500}, {128, 20000}, {160, 20500},
}};
// clang-format on

/// The share of the spectrum that is coded, which is always below 1.
double codedShare(const MpaStreamSetup& stream) {
    // The cap keeps lower_bound from running off the table, and the rate must be above 0 for a
    // point to lie below it. A rate of 64 gives 19000 Hz, a share of 19000 / 22050 = 0.862.
    const double rate = std::min(normalisedBitrate(stream), kBandwidths.back().kbitPerSecond);
    const auto above = std::ranges::lower_bound(kBandwidths, rate, {}, &BandwidthPoint::kbitPerSecond);
    const auto below = above - 1;
    const double along = (rate - below->kbitPerSecond) / (above->kbitPerSecond - below->kbitPerSecond);
    return std::lerp(below->hertz, above->hertz, along) / (kReferenceRate / 2);
}

/// The bands that begin below `limit`, in a granule of one or three windows. Each bark gets the same share of
/// `channelBits`, and a band's noise ratio follows from the bits that this leaves for each of its lines.
GranuleBands layOutBands(std::span<const int16_t> starts, int limit, int sampleRate, int channelBits) {
    constexpr double kLowestRatio = 0.00316, kHighestRatio = 0.631; // -25 dB and -2 dB
    constexpr double kUsableShare = 0.8;
    const int windows = kGranuleLines / starts.back();
    const int bandCount = static_cast<int>(std::ranges::lower_bound(starts, limit) - starts.begin());
    const auto barkAt = [&](int band) { return barkOf(0.5 * sampleRate * starts[band] / starts.back()); };
    const double bitsPerBark = kUsableShare * channelBits / (windows * barkAt(bandCount));

    GranuleBands bands{};
    for (int band = 0; band < bandCount; ++band) {
        const int width = starts[band + 1] - starts[band];
        const double bitsPerLine = (barkAt(band + 1) - barkAt(band)) * bitsPerBark / width;
        for (int window = 0; window < windows; ++window, ++bands.count) {
            bands.starts[bands.count + 1] = bands.starts[bands.count] + width;
            // Each further bit per line halves the ratio: 1 bit gives 0.5, 2 bits give 0.25. The
            // clamp takes over below about 0.66 bits and above about 8.3.
            bands.noiseRatios[bands.count] =
                static_cast<float>(std::clamp(std::exp2(-bitsPerLine), kLowestRatio, kHighestRatio));
        }
    }
    // Only the overhang of the last window is cut off. One window gives just `limit`; three
    // windows, with a last band that ends at 192 and a limit of 165, give 576 - 27 = 549.
    bands.lineLimit = bands.starts[bands.count] - (starts[bandCount] - limit);
    return bands;
}

} // namespace

double barkOf(double hertz) {
    return 13 * std::atan(0.00076 * hertz) + 3.5 * std::atan(hertz * hertz / (7500.0 * 7500.0));
}

double normalisedBitrate(const MpaStreamSetup& stream) {
    return kReferenceRate * stream.header.bitrate() / stream.channels / stream.header.sampleRate();
}

Bandwidth chooseBandwidth(const MpaStreamSetup& stream, int meanGranuleBits) {
    constexpr int kLongScaleFactorBits = 50, kShortScaleFactorBits = 100;
    const MpaFrameHeader& header = stream.header;
    const int channelBits = meanGranuleBits / stream.channels;
    const double share = codedShare(stream);

    Bandwidth bandwidth;
    // Rounding up keeps the subband that the limit cuts through: a share of 0.862 gives 28 of 32
    // subbands, but 496 of 576 lines.
    bandwidth.bandLimitSubbands = static_cast<int>(std::ceil(share * kSubbands));
    bandwidth.longLimitLines = static_cast<int>(share * kGranuleLines);
    bandwidth.shortLimitLines = static_cast<int>(share * kShortWindowLines);
    bandwidth.longBands = layOutBands(kLongBandStarts[header.rateIndex()], bandwidth.longLimitLines,
                                      header.sampleRate(), channelBits - kLongScaleFactorBits);
    bandwidth.shortBands = layOutBands(kShortBandStarts[header.rateIndex()], bandwidth.shortLimitLines,
                                       header.sampleRate(), channelBits - kShortScaleFactorBits);
    return bandwidth;
}

} // namespace vek::mpa::encoder
