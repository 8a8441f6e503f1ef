/*
 * Turns the 20 coefficients of one region into packed Huffman codes and sign bits. The entry point
 * checks its arguments, then scales the magnitudes by the inverse deviation and the category's
 * inverse step, and groups the small integers into vectors, each of which selects a code. The
 * signs are taken from the original coefficients, so both stages read the same input. Nothing is
 * kept between calls.
 */
#include "codecs/speech/g7221/region_quantizer.h"

#include "codecs/speech/g7221/categories.h"
#include "codecs/speech/g7221/envelope.h"
#include "codecs/speech/g7221/huffman_codes.h"
#include "dsp/constant_math.h"
#include "dsp/simd.h"

#include <algorithm>

namespace vek {
namespace {

using namespace g7221;

struct Quantizer {
    int32_t inverseStep;    ///< Q13
    int32_t offset;         ///< Q13. Below one half, which widens the zone that becomes zero.
    int32_t offsetFraction; ///< Its next two bits.
    const Code* codes;
};

constexpr std::array<Quantizer, kNoiseCategory> kQuantizers{{
    {23167, 2457, 2, kVectorCodes0.data()},
    {16384, 2703, 1, kVectorCodes1.data()},
    {11585, 2949, 0, kVectorCodes2.data()},
    {8192, 3195, 0, kVectorCodes3.data()},
    {5793, 3440, 3, kVectorCodes4.data()},
    {4096, 3686, 2, kVectorCodes5.data()},
    {2896, 4096, 0, kVectorCodes6.data()},
}};

/// Q15, saturated.
constexpr auto kInverseDeviations = constant::tabulate<int16_t, kDeviationIndices>([](int index) {
    // Two indices halve the value: 24 gives 32768, saturated to 32767, 25 gives 23170 and 26 gives
    // 16384. From 57 on it rounds to 0, and the whole region is then quantised to zeros.
    const double inverse = 32768 * constant::pow(2, 12 - index / 2) / (index % 2 ? std::numbers::sqrt2 : 1);
    return std::min<double>(inverse + 0.5, INT16_MAX);
});

using Magnitudes = std::array<int32_t, kRegionSize>;

Magnitudes quantize(int category, int powerIndex, const int16_t* coefficients) {
    const Quantizer& quantizer = kQuantizers[category];
    const int32_t gain = (quantizer.inverseStep * kInverseDeviations[powerIndex] + (1 << 12)) >> 13; // Q15
    const int32_t largest = kVectorShapes[category].largestValue;
    Magnitudes magnitudes;
    for (int i = 0; i < kRegionSize; ++i) {
        // The two lowest bits of the gain are multiplied apart, which keeps the products within 32 bits.
        const int32_t size = std::min(std::abs(coefficients[i]), INT16_MAX);
        // For category 3 and index 26 the gain is 16384: a coefficient of 3 becomes 12288 in Q13,
        // and with the offset of 3195 it is cut to 1.
        const int32_t scaled = size * (gain >> 2) + ((size * (gain & 3) + quantizer.offsetFraction) >> 2);
        magnitudes[i] = std::min((scaled + quantizer.offset) >> 13, largest);
    }
    return magnitudes;
}

/// Each vector's code is followed by a bit for each of its values that is not zero: 1 for a positive one.
template <int kCategory>
int32_t packVectors(const Magnitudes& magnitudes, const int16_t* coefficients, uint32_t* codes) {
    constexpr VectorShape kShape = kVectorShapes[kCategory];
    uint64_t pending = 0;
    uint32_t bitCount = 0;
    for (int first = 0; first < kRegionSize; first += kShape.dimension) {
        int index = 0;
        uint32_t signs = 0;
        int signCount = 0;
        for (int i = first; i < first + kShape.dimension; ++i) {
            const int hasSign = magnitudes[i] != 0;
            // The values are the digits of the index, the first one highest. The index is not
            // checked, so it relies on the limit in quantize().
            index = index * kShape.radix() + magnitudes[i];
            signs = signs << hasSign | (hasSign & (coefficients[i] > 0));
            signCount += hasSign;
        }
        const Code code = kQuantizers[kCategory].codes[index];
        pending = (pending << code.length | code.bits) << signCount | signs;

        // The word in which the code began, as far as it is known.
        const uint32_t word = bitCount / 32;
        bitCount += code.length + signCount;
        // If 5 bits are added at bit 30, the count becomes 35 and the shift 29: two bits complete
        // this word, and three wait in `pending`.
        codes[word] = static_cast<uint32_t>(pending << (64 - (bitCount - 32 * word)) >> 32);
    }
    // Writes what the last code carried into a new word. At a multiple of 32 no word is left open,
    // and the index would be one too far.
    if (bitCount % 32 != 0)
        codes[bitCount / 32] = static_cast<uint32_t>(pending << (32 - bitCount % 32));
    return static_cast<int32_t>(bitCount);
}

} // namespace

DspStatus g7221QuantizeRegion(int32_t category, int32_t powerIndex, const int16_t* coefficients, uint32_t* codes,
                              int32_t* bitCount) {
    if (anyNull(coefficients, codes, bitCount))
        return DSP_STATUS_NULL_POINTER;
    if (category < 0 || category >= kNoiseCategory || powerIndex < 0 || powerIndex >= kDeviationIndices)
        return DSP_STATUS_BAD_SCALE_FACTOR;
    *bitCount = withWidestVectors([=] {
        const Magnitudes magnitudes = quantize(category, powerIndex, coefficients);
        return withCategory(category, [&](auto fixed) { return packVectors<fixed>(magnitudes, coefficients, codes); });
    });
    return DSP_STATUS_OK;
}

} // namespace vek
