/*
 * Converts between residual energies and a six-bit gain index. The quantiser averages the energies
 * into twice a mean power, picks a segment by thresholds and bisects for the level nearest in
 * power; the decoder maps the index back through the same gain table.
 */
#include "codecs/speech/g7231/sid_gain.h"

#include "codecs/speech/g7231/arithmetic.h"

#include <array>

namespace vek::g7231 {
namespace {

constexpr int kSegmentLevels = 16; // The last segment has twice as many.
constexpr int kLastSegment = 2;
constexpr int16_t kTopIndex = 63;
constexpr std::array<int, 3> kSegmentBases = {0, 32, 96};

/// Where each segment ends, as twice the square of a gain.
constexpr std::array<int32_t, 3> kSegmentEnds = {2048, 18432, 231233};

/// Q15, by count: turns a sum of energies into twice the power of one sample.
constexpr std::array<int16_t, 4> kAveraging = {273, 998, 499, 333};

// Gains run 0..30 in steps of 2, 32..92 in steps of 4 and 96..344 in steps of 8. Level 16 of one
// segment equals level 0 of the next, so rounding up across a border still gives the right index.
constexpr int gainAt(int segment, int level) {
    return kSegmentBases[segment] + (level << (segment + 1));
}

int32_t meanPower(const int16_t* energies, const int16_t* shifts, int count) {
    if (count == 0)
        return g7231MultiplySat32x16(shiftSat32(energies[0], 16 - 2 * shifts[0]), kAveraging[0]);
    // Aligning to the smallest shift only moves energies down, so none outgrows 16 bits.
    const int smallest = *std::min_element(shifts, shifts + count);
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += multiplyRounded(wrap16(shiftSat32(energies[i], smallest - shifts[i])), kAveraging[count]);
    return shiftSat32(sum, 15 - smallest);
}

} // namespace

int16_t g7231QuantizeSidGain(const int16_t* energies, const int16_t* shifts, int count) {
    const int32_t power = meanPower(energies, shifts, count);
    // From 231233 the power is nearer to 2 * 344^2 than to 2 * 336^2.
    if (power >= kSegmentEnds[kLastSegment])
        return kTopIndex;
    const int segment = (power >= kSegmentEnds[0]) + (power >= kSegmentEnds[1]);
    const auto excess = [=](int level) { return 2 * gainAt(segment, level) * gainAt(segment, level) - power; };

    // Power 5000 lies in segment 1: levels 8, 4, 6, 5 are tried, and level 4 (4608) is nearer than
    // 5 (5408), giving index 20.
    int level = segment == kLastSegment ? kSegmentLevels : kSegmentLevels / 2;
    for (int step = level / 2; step > 0; step /= 2)
        level += excess(level) <= 0 ? step : -step;
    if (excess(level) <= 0)
        level += -excess(level + 1) >= excess(level);
    else
        level -= excess(level) >= -excess(level - 1);
    return wrap16(segment * kSegmentLevels + level);
}

int16_t g7231DecodeSidGain(int index) {
    const int segment = std::min(index / kSegmentLevels, kLastSegment);
    return wrap16(gainAt(segment, index - segment * kSegmentLevels) << 5);
}

} // namespace vek::g7231
