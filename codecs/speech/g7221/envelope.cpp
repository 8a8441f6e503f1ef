/*
 * Measures and codes the power of each region, and rebuilds it in the decoder. The encoder bends
 * the measured powers until every difference has a code, and returns the bent ones, because both
 * ends must derive the categories from equal powers. The scale shift is not sent: the decoder
 * works out its own from the powers, which describe the unscaled signal.
 */
#include "codecs/speech/g7221/envelope.h"

#include "codecs/speech/g7221/huffman_tree.h"
#include "dsp/constant_math.h"
#include "dsp/simd.h"
#include "dsp/vector_integer.h"

namespace vek::g7221 {
namespace {

// The first region's power is sent as it is, and the others as differences.
constexpr int kFirstPowerBits = 5;
constexpr int kFirstPowerOffset = 7;
constexpr int kLowestFirstPower = -6;
// Differences from -12 to 11 become code indices 0 to 23.
constexpr int kLargestFall = 12;
constexpr int kLargestRise = 11;

constexpr int codeRowOf(int region) {
    return std::min<int>(region, kEnvelopeCodes.size()) - 1;
}

constexpr auto kEnvelopeTrees = constant::tabulate<decltype(treeOf(kEnvelopeCodes[0])), kEnvelopeCodes.size()>(
    [](int row) { return treeOf(kEnvelopeCodes[row]); });

/// Zero where 16 bits do not hold the value.
constexpr auto kDeviations = constant::tabulate<int16_t, kDeviationIndices>([](int index) {
    // Entry 27 is 2 * 1.414 + 0.5 = 3.33, cut to 3. From entry 54, which is 2^15, the values no
    // longer fit.
    const double rounded = constant::pow(2, index / 2 - 12) * (index % 2 ? std::numbers::sqrt2 : 1) + 0.5;
    return rounded < INT16_MAX ? rounded : 0;
});

int16_t deviationAt(int index) {
    return index >= 0 && index < kDeviationIndices ? kDeviations[index] : int16_t{0};
}

/// The binary logarithm of a region's mean square, rounded.
int powerOf(const int16_t* region) {
    // A sum of 20 squares with this 15-bit mantissa has a mean halfway between two powers of two: 20 / 16 * 2^14.5.
    constexpr uint32_t kHalfway = 28963;
    int32_t energy = 0;
    vecDotProductScaledI16(region, region, kRegionSize, &energy, 0);
    const auto width = static_cast<int>(std::bit_width(static_cast<uint32_t>(energy)));
    const uint64_t mantissa = static_cast<uint64_t>(energy) << 15 >> width;
    // An energy of 20, a mean of 1, has width 5 and mantissa 20480, and gives 0; 29 has mantissa
    // 29696 and gives 1. Silence gives -5.
    return width - 5 + (mantissa >= kHalfway);
}

/// The largest shift that leaves room for the inverse transform.
int scaleShiftOf(const RegionValues& powers, int regions) {
    int sum = 0;
    int top = 0;
    for (int region = 0; region < regions; ++region) {
        const int index = deviationIndexOf(powers[region], 0);
        sum += deviationAt(index);
        top = std::max(top, index);
    }
    int shift = 9;
    // Each step down halves the deviations, which is two indices. A sum of 40 passes 20 and 10 and
    // stops at 5, with a shift of 6. The test of `top` also catches regions too loud for the
    // table, which add zero to the sum.
    for (; shift >= 0 && (sum >= 8 || top > 28); --shift) {
        sum >>= 1;
        top -= 2;
    }
    return shift;
}

} // namespace

RegionValues g7221EncodeEnvelope(const FrameValues& coefficients, int scaleShift, int regions, BitWriter& writer) {
    RegionValues powers{};
    withWidestVectors([&] {
        // One bit of scaling quadruples the energy, which is two power steps.
        for (int region = 0; region < regions; ++region)
            powers[region] = static_cast<int16_t>(powerOf(&coefficients[region * kRegionSize]) - 2 * scaleShift);
    });
    // Runs downwards so that a raise carries on to the regions below: -5, -5, 20 becomes -2, 9,
    // 20.
    for (int region = regions - 2; region >= 0; --region)
        powers[region] = std::max<int16_t>(powers[region], powers[region + 1] - kLargestRise);

    powers[0] = std::clamp<int16_t>(powers[0], kLowestFirstPower, kHighestPower);
    writer.write(powers[0] + kFirstPowerOffset, kFirstPowerBits);
    for (int region = 1; region < regions; ++region) {
        // Counted from the power as sent, since the decoder adds to that one. After 10, a power of
        // -10 is sent as -2.
        const int lowestSent = powers[region - 1] - kLargestFall;
        powers[region] = std::clamp<int16_t>(powers[region], std::max(lowestSent, kLowestPower), kHighestPower);
        const Code code = kEnvelopeCodes[codeRowOf(region)][powers[region] - lowestSent];
        writer.write(code.bits, code.length);
    }
    return powers;
}

Envelope g7221DecodeEnvelope(G7221BitReader& reader, int regions) {
    Envelope envelope{};
    RegionValues& powers = envelope.powers;
    powers[0] = static_cast<int16_t>(g7221ReadBits(reader, kFirstPowerBits) - kFirstPowerOffset);
    for (int region = 1; region < regions; ++region) {
        // Nothing holds the sum in range here; `deviationAt` gives 0 for an index outside its
        // table.
        const int difference = readCode(reader, kEnvelopeTrees[codeRowOf(region)].data()) - kLargestFall;
        powers[region] = static_cast<int16_t>(powers[region - 1] + difference);
    }
    envelope.scaleShift = scaleShiftOf(powers, regions);
    for (int region = 0; region < regions; ++region)
        envelope.deviations[region] = deviationAt(deviationIndexOf(powers[region], envelope.scaleShift));
    return envelope;
}

} // namespace vek::g7221
