/*
 * Reads the scale factors of one channel from the main data, just ahead of its Huffman codes. The
 * MPEG-1 reader takes two bit lengths from a table and can leave groups of bands as the previous
 * granule set them. The reader for low sampling frequencies derives four lengths arithmetically,
 * one for each partition of the bands. Both store through `readBands`, which advances the caller's
 * reader.
 */
#include "codecs/mpa/decoder/scale_factors.h"

#include <algorithm>

namespace vek::mpa::decoder {
namespace {

constexpr int kPartitions = 4;

/// A row of `kLsfPartitionSizes`, and the bits of a scale factor in each partition.
struct LsfCoding {
    int row;
    std::array<int, kPartitions> slen;
};

constexpr int kPreemphasisedRow = 2;

// `scalefacCompress` falls into one of three ranges, within which its digits of mixed radix are the lengths.

LsfCoding scaleFactorCoding(int code) {
    // The radices are 5, 5, 4 and 4, the last digit being the lowest. Code 237 gives 237 / 16 =
    // 14, hence 2 and 4, then 59 % 4 = 3 and 237 % 4 = 1.
    if (code < 400)
        return {0, {code / 16 / 5, code / 16 % 5, code / 4 % 4, code % 4}};
    if (const int rest = code - 400; code < 500)
        return {1, {rest / 4 / 5, rest / 4 % 5, rest % 4, 0}};
    return {kPreemphasisedRow, {(code - 500) / 3, (code - 500) % 3, 0, 0}};
}

LsfCoding intensityPositionCoding(int code) {
    // Here the radices are 6 and 6 below the leading digit: code 100 gives the lengths 2, 4 and 4.
    if (code < 180)
        return {3, {code / 36, code % 36 / 6, code % 6, 0}};
    if (const int rest = code - 180; code < 244)
        return {4, {rest / 16, rest / 4 % 4, rest % 4, 0}};
    return {5, {(code - 244) / 3, (code - 244) % 3, 0, 0}};
}

void readBands(BitReader& reader, const BandLayout& layout, int first, int end, int bits, ScaleFactors& factors) {
    BitReader local = reader; // Stores of bytes might change `reader`, for all that the compiler knows.
    for (int band = first; band < end; ++band)
        factors.of(layout, band) = local.read(bits);
    reader = local;
}

} // namespace

void mpaL3ReadScaleFactors(BitReader& reader, const GranuleInfo& info, const BandLayout& layout,
                           ScaleFactors& factors) {
    const int slen1 = kSlen1[info.scalefacCompress], slen2 = kSlen2[info.scalefacCompress];
    if (info.kind() == BlockKind::Long) {
        for (int group = 0; group < kPartitions; ++group) {
            // Group 0 is in bit 3. A kept group has no bits in the stream, so reading it would
            // shift everything after it. The first granule has all four bits clear and thus reads
            // every group.
            const bool kept = (info.scfsiBits >> (kPartitions - 1 - group) & 1) != 0;
            if (!kept)
                readBands(reader, layout, kScfsiGroupStarts[group], kScfsiGroupStarts[group + 1],
                          group < 2 ? slen1 : slen2, factors);
        }
        return;
    }
    constexpr int kUpperShortBands = 6;
    // The upper six bands of each window, 18 in all, use the second length. Counting back from the
    // end serves short and mixed blocks alike.
    const int firstUpper = layout.codedBands() - kUpperShortBands * kShortWindows;
    readBands(reader, layout, 0, firstUpper, slen1, factors);
    readBands(reader, layout, firstUpper, layout.codedBands(), slen2, factors);
}

void mpaL3ReadScaleFactorsLsf(BitReader& reader, GranuleInfo& info, const BandLayout& layout, bool intensityPositions,
                              ScaleFactors& factors) {
    // Halving the nine-bit code brings it into 0..255, the range that the position coding divides
    // up.
    const LsfCoding coding = intensityPositions ? intensityPositionCoding(info.scalefacCompress / 2)
                                                : scaleFactorCoding(info.scalefacCompress);
    // The rows of intensity positions are 3 to 5, so they leave the flag off.
    info.preflag = coding.row == kPreemphasisedRow;
    const auto& sizes = kLsfPartitionSizes[coding.row][static_cast<size_t>(info.kind())];
    for (int partition = 0, first = 0; partition < kPartitions; ++partition) {
        readBands(reader, layout, first, first + sizes[partition], coding.slen[partition], factors);
        std::fill_n(factors.lsfSlen.begin() + first, sizes[partition], coding.slen[partition]);
        first += sizes[partition];
    }
}

} // namespace vek::mpa::decoder
