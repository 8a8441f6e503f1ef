/*
 * Computes forward complex transforms in one of three ways, by size. The smallest are reordered
 * into a local array and run one value at a time. Middle ones run as four interleaved sequences in
 * a block of vectors, joined by a last pass. Long ones are put into bit-reversed order in `dst`,
 * where a recursion transforms parts, down to blocks, and joins them by column transforms or in
 * pairs. Each way reads a value before its place is overwritten, so `src` may be `dst`.
 */
#include "dsp/fft/complex_transform.h"

#include "dsp/fft/bit_reversal.h"
#include "dsp/fft/plan.h"
#include "dsp/fft/radix4.h"

namespace vek::fft {
namespace {

constexpr int kVectorFloats = kFloatsOf<ComplexX4>;

constexpr auto kDirectTwiddles = [] {
    std::array<float, radix4TableFloats(kLargestDirectOrder)> table{};
    xfmFftBuildRadix4Twiddles({}, kLargestDirectOrder, table.data());
    return table;
}();

void xfmFftDirectKernels(const float* src, float* dst, int order) {
    std::array<Complex, 1 << kLargestDirectOrder> values;
    for (uint32_t i = 0; i < 1U << order; ++i)
        values[reverseBits(i, order)] = loadVector<Complex>(src + 2 * i);
    xfmFftRadix4Forward(values.data(), order, {kDirectTwiddles.data(), kLargestDirectOrder});
    std::memcpy(dst, values.data(), sizeof(Complex) << order);
}

/// A block as four sequences side by side: place j of the vectors holds the values x[4n + j], by the reversal of n.
using Block = std::array<ComplexX4, (1 << kLargestBlockOrder) / 4>;

/// Transforms the four sequences, and joins them in a last pass that runs across the places of each vector.
void transformBlock(Block& block, float* dst, int order, const float* twiddles) {
    xfmFftRadix4Forward(block.data(), order - 2, {twiddles, order});

    const auto turned = [&](size_t k) {
        const auto entry = loadVector<ComplexX4>(twiddles + k * kRadix4EntryFloats);
        // Place 0 gets the multiplier 1, and places 1 to 3 the first three complex values of the
        // entry; the last two floats of the load go unused.
        const auto powers = __builtin_shufflevector(repeated<ComplexX4>(1, 0), entry, 0, 1, 8, 9, 10, 11, 12, 13);
        return Factor(powers) * block[k];
    };
    const size_t quarter = size_t{1} << (order - 2);
    for (size_t k = 0; k < quarter; k += 4) {
        // After the transposition x[j] holds sequence j at bins k to k + 3, so one butterfly gives
        // four neighbouring bins in each quarter of the output.
        const auto x = transposed(turned(k), turned(k + 1), turned(k + 2), turned(k + 3));
        const auto joined = butterfly(x[0], x[1], x[2], x[3]);
        for (size_t i = 0; i < 4; ++i)
            storeVector(dst + 2 * (i * quarter + k), joined[i]);
    }
}

void transformOneBlock(const float* src, float* dst, int order, const DspFftTables& tables) {
    Block block;
    // Here the table's multiples of four count complex values, so i / 4 is a vector of the block
    // and 2 * j a float offset.
    forEachReversal(tables.at(tables.bitReverseTable), [&](size_t i, size_t j) {
        block[i / 4] = loadVector<ComplexX4>(src + 2 * j);
        block[j / 4] = loadVector<ComplexX4>(src + 2 * i);
    });
    transformBlock(block, dst, order, tables.at(tables.twiddles));
}

// The rest work in place on the parts of a long transform, all of whose values are already in bit-reversed order.

void transformReversedBlock(float* data, int order, const DspFftTables& tables) {
    Block block;
    const size_t quarter = size_t{1} << (order - 2);
    for (size_t n = 0; n < quarter; n += 4) {
        const auto fromQuarter = [=](size_t i) { return loadVector<ComplexX4>(data + 2 * (i * quarter + n)); };
        // Reversal puts x[4n + 2] into the second quarter and x[4n + 1] into the third, so those
        // two are exchanged to bring x[4n + j] to place j.
        const auto four = transposed(fromQuarter(0), fromQuarter(2), fromQuarter(1), fromQuarter(3));
        for (size_t i = 0; i < 4; ++i)
            block[n + i] = four[i];
    }
    transformBlock(block, data, order, tables.at(tables.twiddles));
}

/// Joins the transformed blocks of 2^order values in pairs, and the results again.
void xfmFftCombineForward(float* data, int order, const float* twiddles) {
    const auto join = [](float* even, float* odd, ComplexX4 twiddle) {
        const auto a = loadVector<ComplexX4>(even);
        const auto b = Factor(twiddle) * loadVector<ComplexX4>(odd);
        storeVector(even, a + b);
        storeVector(odd, a - b);
    };
    const size_t floats = size_t{2} << order;
    for (size_t part = size_t{2} << kLargestBlockOrder; part < floats; part *= 2) {
        const size_t stride = floats / (2 * part);
        for (size_t k = 0; k < part / 2; k += kVectorFloats) {
            // Bin m takes table entry m * stride, since a shorter join goes round the circle in
            // coarser steps.
            ComplexX4 twiddle{};
            for (size_t i = 0; i < kVectorFloats; ++i)
                twiddle[i] = twiddles[(k + i - i % 2) * stride + i % 2];
            for (size_t even = k; even < floats; even += 2 * part) {
                join(data + even, data + even + part, twiddle);
                // Bins a quarter of the joined length further on need a twiddle turned by another
                // -90 degrees, a factor of -i, so the table can end at a quarter circle.
                join(data + even + part / 2, data + even + part + part / 2, timesMinusI(twiddle));
            }
        }
    }
}

/// Joins the transformed rows of a split: each column is turned by its step twiddles, and transformed.
void xfmFftSplitForward(float* data, int order, int level, const DspFftTables& tables, ComplexX4* columns) {
    static_assert(2 * kColumnsAtOnce == kVectorFloats);
    const int split = splitOf(order);
    const size_t rows = size_t{1} << split;
    const size_t rowFloats = size_t{2} << (order - split);
    // The step twiddles lie in the order of use, so this pointer runs on through all columns and
    // is not reset.
    const float* step = tables.at(tables.stepTwiddles[level]);
    for (float* top = data; top < data + rowFloats; top += kVectorFloats) {
        for (size_t row = 0; row < rows; ++row, step += kVectorFloats)
            columns[row] = Factor(loadVector<ComplexX4>(step)) * loadVector<ComplexX4>(top + row * rowFloats);
        // The rows are in bit-reversed order already, which is the order the radix-4 passes take,
        // so no column is reordered first.
        xfmFftRadix4Forward(columns, split, {tables.at(tables.columnTwiddles[level]), split});
        for (size_t row = 0; row < rows; ++row)
            storeVector(top + row * rowFloats, columns[row]);
    }
}

// Transforms the parts first, then joins them. A split of 0 means blocks joined in pairs, which
// have no levels below them, so `level` counts the splits and picks their tables. The parts can
// share `columns` because a join starts only after its parts are done.
void xfmFftLargeForward(float* data, int order, int level, const DspFftTables& tables, ComplexX4* columns) {
    if (order <= kLargestBlockOrder)
        return withWidestVectors([&] { transformReversedBlock(data, order, tables); });
    const int split = splitOf(order);
    const int partOrder = split > 0 ? order - split : kLargestBlockOrder;
    for (size_t first = 0; first < size_t{1} << order; first += size_t{1} << partOrder)
        xfmFftLargeForward(data + 2 * first, partOrder, level + 1, tables, columns);
    if (split > 0)
        withWidestVectors([&] { xfmFftSplitForward(data, order, level, tables, columns); });
    else
        withWidestVectors([&] { xfmFftCombineForward(data, order, tables.at(tables.combineTwiddles)); });
}

} // namespace

void transformComplex(const float* src, float* dst, int order, const DspFftTables& tables, uint8_t* work) {
    if (order <= kLargestDirectOrder) {
        xfmFftDirectKernels(src, dst, order);
    } else if (order <= kLargestBlockOrder) {
        withWidestVectors([&] { transformOneBlock(src, dst, order, tables); });
    } else {
        xfmFftBitReverseCopy(src, dst, order, tables.at(tables.bitReverseTable));
        xfmFftLargeForward(dst, order, 0, tables, reinterpret_cast<ComplexX4*>(work));
    }
}

} // namespace vek::fft
