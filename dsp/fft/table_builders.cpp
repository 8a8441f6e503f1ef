/*
 * Fills the tables behind a record's header, reading every twiddle from one quarter of a sine
 * wave. `buildTables` chooses that wave, the built-in one or a finer one computed into
 * `initBuffer`, and hands it to a `TableBuilder`. The builder follows the split plan recursively,
 * and reserves each table at the running end before writing it. The order of the calls therefore
 * fixes the layout, and the memory behind the header must have room for all of it.
 */
#include "dsp/fft/table_builders.h"

#include "dsp/alignment.h"
#include "dsp/fft/bit_reversal.h"
#include "dsp/fft/plan.h"

#include <cmath>
#include <span>

namespace vek::fft {
namespace {

// Gives 2^(order - 2) + 1 values, so order 11 writes 513 floats. Past the middle it takes the
// cosine of the remaining angle, which keeps arguments within pi/4 and makes the last value
// exactly 1.
SineSource xfmFftBuildSineTable(int order, float* sines) {
    const int quarter = 1 << (order - 2);
    const double step = std::numbers::pi / 2 / quarter;
    for (int k = 0; k <= quarter; ++k)
        sines[k] = static_cast<float>(k <= quarter / 2 ? std::sin(k * step) : std::cos((quarter - k) * step));
    return {sines, order};
}

/// Appends tables to a record. W stands for exp(-2 pi i / 2^order).
class TableBuilder {
public:
    TableBuilder(DspFftTables& record, const SineSource& source) : _record(record), _source(source) {}

    void addComplexTables(int order) {
        if (order <= kLargestDirectOrder)
            return;
        xfmFftBuildBitReverseTable(order, reserve(_record.bitReverseTable, bitReverseTableWords(order)));
        addTwiddles(order, 0);
    }

    void addRealTables(int order) {
        // N real samples are transformed as N/2 complex values, hence the lower order. At order 6
        // that leaves order 5, which needs no complex tables, so only the two real ones are added.
        addComplexTables(order - 1);
        xfmFftBuildRealForwardTwiddles(order);
        xfmFftBuildRealInverseTwiddles(order);
    }

private:
    using Table = DspFftTables::Offset<float>;

    template <class Element>
    Element* reserve(DspFftTables::Offset<Element>& table, size_t count) {
        table.bytes = static_cast<uint32_t>(_end);
        _end = roundUp(_end + count * sizeof(Element));
        return reinterpret_cast<Element*>(reinterpret_cast<uint8_t*>(&_record) + table.bytes);
    }

    // `level` counts the splits so far. Order 27 splits off 10 at level 0, then 8 of the remaining
    // 17 at level 1, and the last 9 end in a radix-4 table.
    void addTwiddles(int order, int level) {
        if (order <= kLargestBlockOrder)
            addRadix4Twiddles(_record.twiddles, order);
        else
            xfmFftBuildLargeTables(order, level);
    }

    void xfmFftBuildLargeTables(int order, int level) {
        if (splitOf(order) > 0)
            return xfmFftBuildSplitTables(order, level);
        addRadix4Twiddles(_record.twiddles, kLargestBlockOrder);
        addQuarterCircle(_record.combineTwiddles, order);
    }

    /// The rows' tables come first, so the levels lie from the innermost outwards.
    void xfmFftBuildSplitTables(int order, int level) {
        const int split = splitOf(order);
        addTwiddles(order - split, level + 1);
        addRadix4Twiddles(_record.columnTwiddles[level], split);
        addStepTwiddles(_record.stepTwiddles[level], order, split);
    }

    /// (W^k + i) / 2.
    void xfmFftBuildRealForwardTwiddles(int order) {
        // The added i/2 lets `xfmFftRealPostProcess` form the halved sum and the turned, halved
        // difference of two bins with a single multiplication.
        const std::span roots = addQuarterCircle(_record.realForwardTwiddles, order);
        for (size_t i = 0; i < roots.size(); ++i)
            roots[i] = static_cast<float>(0.5 * roots[i] + (i % 2 ? 0.5 : 0.0));
    }

    void xfmFftBuildRealInverseTwiddles(int order) { addQuarterCircle(_record.realInverseTwiddles, order); }

    void addRadix4Twiddles(Table& table, int order) {
        xfmFftBuildRadix4Twiddles(_source, order, reserve(table, radix4TableFloats(order)));
    }

    /// W^k for k below a quarter of the length.
    std::span<float> addQuarterCircle(Table& table, int order) {
        const uint32_t count = 1U << (order - 2);
        float* roots = reserve(table, 2 * count);
        for (uint32_t k = 0; k < count; ++k)
            _source.writeRoot(order, k, roots + 2 * k);
        return {roots, 2 * count};
    }

    /// W^(row * column), in the order in which the columns are gathered. The rows lie in bit-reversed order.
    void addStepTwiddles(Table& table, int order, int split) {
        // One complex value per point. Row 1 of 32 holds frequency 16, so its column 3 gets W^48.
        // The power stays below 2^order, as `writeRoot` needs to find its quadrant.
        float* out = reserve(table, size_t{2} << order);
        for (uint32_t first = 0; first < 1U << (order - split); first += kColumnsAtOnce)
            for (uint32_t row = 0; row < 1U << split; ++row)
                for (uint32_t column = first; column < first + kColumnsAtOnce; ++column)
                    out = _source.writeRoot(order, reverseBits(row, split) * column, out);
    }

    DspFftTables& _record;
    SineSource _source;
    // Where the next table goes, in bytes from the header; rounded up after each reservation.
    size_t _end = sizeof(DspFftTables);
};

} // namespace

void buildTables(DspFftTables& record, uint8_t* initBuffer) {
    if (record.order <= kLargestDirectOrder)
        return;
    SineSource source;
    // `writeRoot` shifts by the wave's order less the root's, so the wave must be at least as fine
    // as the largest root, which has the record's own order. Up to order 10 `initBuffer` is not
    // touched.
    if (record.order > kBuiltInSineOrder)
        source = xfmFftBuildSineTable(record.order, reinterpret_cast<float*>(alignUp(initBuffer)));
    TableBuilder builder(record, source);
    if (record.kind == DSP_RECORD_KIND_FFT_REAL)
        builder.addRealTables(record.order);
    else
        builder.addComplexTables(record.order);
}

} // namespace vek::fft
