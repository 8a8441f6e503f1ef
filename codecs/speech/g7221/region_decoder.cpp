#include "codecs/speech/g7221/region_decoder.h"

#include "codecs/speech/g7221/categories.h"
#include "codecs/speech/g7221/huffman_tree.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace vek::g7221 {
namespace {

using Region = std::span<int16_t, kRegionSize>;

constexpr std::tuple kVectorTrees{treeOf(kVectorCodes0), treeOf(kVectorCodes1), treeOf(kVectorCodes2),
                                  treeOf(kVectorCodes3), treeOf(kVectorCodes4), treeOf(kVectorCodes5),
                                  treeOf(kVectorCodes6)};

/// What each magnitude of each category stands for, in Q12 of the region's deviation.
constexpr std::array<std::array<int16_t, 14>, kNoiseCategory> kLevels{{
    {0, 1606, 3119, 4586, 6049, 7502, 8941, 10406, 11851, 13292, 14736, 16146, 17566, 19351},
    {0, 2229, 4341, 6401, 8471, 10531, 12583, 14588, 16673, 18924},
    {0, 3055, 5998, 8929, 11806, 14680, 17680},
    {0, 4121, 8192, 12259, 16322},
    {0, 5413, 11071, 16315},
    {0, 6785, 14300},
    {0, 8044},
}};

/// The size of the noise in categories 5, 6 and 7, in Q15 of the deviation.
constexpr int kFirstNoisyCategory = 5;
constexpr std::array kNoiseLevels{5793, 8192, 23170};

/// Writes the digits of a vector's index, and returns how many of them are not zero.
template <size_t kDimension>
int g7221SplitVectorIndex(unsigned radix, unsigned index, std::array<unsigned, kDimension>& magnitudes) {
    int nonZero = 0;
    for (size_t i = kDimension; i-- > 0; index /= radix) {
        magnitudes[i] = index % radix;
        nonZero += magnitudes[i] != 0;
    }
    return nonZero;
}

/// False when the bits run out. A code that is cut off uses them up; signs that are cut off stay unread.
template <int kCategory>
bool decodeVectors(G7221BitReader& reader, int deviation, Region region) {
    constexpr VectorShape kShape = kVectorShapes[kCategory];
    for (int first = 0; first < kRegionSize; first += kShape.dimension) {
        const int16_t bitsBefore = reader.bitsRemaining;
        const int index = readCode(reader, std::get<kCategory>(kVectorTrees).data());
        if (reader.bitsRemaining < 0) {
            reader.bitsRemaining = std::min<int16_t>(bitsBefore, 0);
            return false;
        }
        std::array<unsigned, kShape.dimension> magnitudes;
        const int signCount = g7221SplitVectorIndex(kShape.radix(), index, magnitudes);
        if (reader.bitsRemaining < signCount)
            return false;

        // A value too small to survive the scaling leaves its sign to the next one.
        uint32_t signs = g7221ReadBits(reader, signCount) << (kShape.dimension - signCount);
        for (int i = 0; i < kShape.dimension; ++i) {
            const auto size = static_cast<int16_t>(kLevels[kCategory][magnitudes[i]] * deviation >> 12);
            region[first + i] = static_cast<int16_t>(signs >> (kShape.dimension - 1) & 1 ? size : -size);
            signs <<= size != 0;
        }
    }
    return true;
}

uint16_t drawRandomWord(NoiseSeeds& seeds) {
    auto word = static_cast<int16_t>(seeds[0] + seeds[3]);
    if (word < 0)
        ++word;
    seeds = {word, seeds[0], seeds[1], seeds[2]};
    return word;
}

/// Gives every zero the size `level`. Each half of the region takes its signs from one random word.
void fillWithNoise(Region region, int level, NoiseSeeds& seeds) {
    for (const auto half : {region.first<kRegionSize / 2>(), region.last<kRegionSize / 2>()}) {
        unsigned signs = drawRandomWord(seeds);
        for (int16_t& coefficient : half) {
            const int isZero = coefficient == 0;
            coefficient = static_cast<int16_t>(coefficient + isZero * (signs & 1 ? level : -level));
            signs >>= isZero;
        }
    }
}

} // namespace

void g7221DecodeRegionVectors(G7221BitReader& reader, NoiseSeeds& noiseSeeds, int regions,
                              const RegionValues& categories, const RegionValues& deviations,
                              FrameValues& coefficients) {
    bool haveBits = true;
    for (int r = 0; r < regions; ++r) {
        const Region region(&coefficients[r * kRegionSize], kRegionSize);
        if (haveBits && categories[r] != kNoiseCategory)
            haveBits = withCategory(categories[r],
                                    [&](auto fixed) { return decodeVectors<fixed>(reader, deviations[r], region); });
        const int category = haveBits ? categories[r] : kNoiseCategory;
        if (category == kNoiseCategory)
            std::fill(region.begin(), region.end(), 0);
        if (category >= kFirstNoisyCategory)
            fillWithNoise(region, deviations[r] * kNoiseLevels[category - kFirstNoisyCategory] >> 15, noiseSeeds);
    }
    if (!haveBits)
        --reader.bitsRemaining;
}

} // namespace vek::g7221
