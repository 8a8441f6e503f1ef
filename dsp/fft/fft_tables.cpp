/*
 * Manages the records that describe one transform size and lead to its precomputed tables. A
 * caller either asks for sizes, provides the buffers and calls init, or lets create do all this
 * with memory of its own. Both ways end in `initRecord`, which places the record at an aligned
 * address in the tables buffer, fills in its fields and has the tables built. The init buffer
 * serves only the building, and the record's kind tells complex from real when it is used or
 * freed.
 */
#include "dsp/fft/fft_tables.h"

#include "dsp/alignment.h"
#include "dsp/fft/plan.h"
#include "dsp/fft/table_builders.h"
#include "dsp/memory.h"

#include <cmath>
#include <new>

namespace vek {
namespace {

using namespace fft;

static_assert(sizeof(DspFftTables) == 84);

/// The reported sizes are a fixed contract, and somewhat more than the builders take.
struct BufferSizes {
    size_t tables = 0;
    size_t init = 0;
};

constexpr size_t kComplexBytes = 2 * sizeof(float);

/// Room for a table of 2^order / 4 + 1 words: the bit reversal, or a quarter of a sine wave.
constexpr size_t quarterTableBytes(int order) {
    // Order 10 takes 256 + 1 words, which are 1028 bytes before rounding up.
    return roundUp((size_t{1} << order) + sizeof(float));
}

constexpr size_t radix4TableBytes(int order) {
    return roundUp((kComplexBytes << order) + kComplexBytes);
}

// Follows the recursion of the transform: a split adds a column table, and a step twiddle for each
// of the 2^order values, to the tables of its rows. Without a split, the block table is followed
// by a quarter circle of 2^order / 4 complex values.
BufferSizes twiddleSizes(int order) {
    if (order <= kLargestBlockOrder)
        return {radix4TableBytes(order)};
    const int split = splitOf(order);
    if (split == 0)
        return {radix4TableBytes(kLargestBlockOrder) + (kComplexBytes << order) / 4};
    const BufferSizes rows = twiddleSizes(order - split);
    return {rows.tables + radix4TableBytes(split) + (kComplexBytes << order),
            rows.init + quarterTableBytes(split) + (kColumnsAtOnce * kComplexBytes << split)};
}

/// A real transform is a complex one of half the length.
int complexOrderOf(DspRecordKind kind, int order) {
    return kind == DSP_RECORD_KIND_FFT_REAL ? order - 1 : order;
}

BufferSizes bufferSizes(DspRecordKind kind, int order) {
    // Direct orders take no room for tables, so only the record and its alignment are counted.
    if (order <= kLargestDirectOrder)
        return {kRecordAlignment + sizeof(DspFftTables)};
    BufferSizes sizes;
    // A real order one above the direct limit still has a direct complex part, and so no complex
    // tables.
    if (const int complexOrder = complexOrderOf(kind, order); complexOrder > kLargestDirectOrder) {
        sizes = twiddleSizes(complexOrder);
        sizes.tables += quarterTableBytes(complexOrder);
    }
    sizes.tables += kRecordAlignment + roundUp(sizeof(DspFftTables));
    if (kind == DSP_RECORD_KIND_FFT_REAL)
        sizes.tables += sizeof(float) << order;
    // Beyond the built-in sine table, the init buffer has to hold one for this order.
    if (order > kBuiltInSineOrder)
        sizes.init += kRecordAlignment + quarterTableBytes(order);
    return sizes;
}

// Zero stays zero, so that it still says no buffer is needed.
int32_t withAlignmentRoom(int32_t workSize) {
    return workSize > 0 ? workSize + static_cast<int32_t>(kRecordAlignment) : 0;
}

bool isFlag(int32_t flag) {
    return flag == DSP_FFT_FLAG_SCALE_FORWARD || flag == DSP_FFT_FLAG_SCALE_INVERSE ||
           flag == DSP_FFT_FLAG_SCALE_BOTH || flag == DSP_FFT_FLAG_NO_SCALING;
}

DspStatus reportSizes(DspRecordKind kind, int32_t order, int32_t flag, int32_t* tablesSize, int32_t* initBufferSize,
                      int32_t* workBufferSize) {
    constexpr int kLargestRepresentableOrder = 30;
    // An order outside 0 to 30 is reported ahead of null pointers and bad flags; one that is
    // merely above `kLargestOrder` comes after them.
    if (order < 0 || order > kLargestRepresentableOrder)
        return DSP_STATUS_BAD_FFT_ORDER;
    if (anyNull(tablesSize, initBufferSize, workBufferSize))
        return DSP_STATUS_NULL_POINTER;
    if (!isFlag(flag))
        return DSP_STATUS_BAD_FFT_FLAG;
    if (order > kLargestOrder)
        return DSP_STATUS_BAD_FFT_ORDER;
    const BufferSizes sizes = bufferSizes(kind, order);
    *tablesSize = static_cast<int32_t>(sizes.tables);
    *initBufferSize = static_cast<int32_t>(sizes.init);
    *workBufferSize = withAlignmentRoom(workSizeOf(complexOrderOf(kind, order)));
    return DSP_STATUS_OK;
}

void setScaling(DspFftTables& record, int32_t flag) {
    if (flag == DSP_FFT_FLAG_NO_SCALING)
        return;
    const double length = 1 << record.order;
    // Scaling both ways uses the square root, so that a round trip still multiplies by 1 / N: for
    // N = 1024, by 1/32 each way.
    record.scale = static_cast<float>(1 / (flag == DSP_FFT_FLAG_SCALE_BOTH ? std::sqrt(length) : length));
    record.scaleForward = flag != DSP_FFT_FLAG_SCALE_INVERSE;
    record.scaleInverse = flag != DSP_FFT_FLAG_SCALE_FORWARD;
}

DspStatus initRecord(DspRecordKind kind, DspFftTables** tables, int32_t order, int32_t flag, int32_t hint,
                     uint8_t* tablesBuffer, uint8_t* initBuffer) {
    if (!tables)
        return DSP_STATUS_NULL_POINTER;
    if (order < 0 || order > kLargestOrder)
        return DSP_STATUS_BAD_FFT_ORDER;
    if (!tablesBuffer)
        return DSP_STATUS_NULL_POINTER;

    // The record may start past `tablesBuffer`, within the alignment room of the reported size, so
    // callers must use the pointer they get back. It lives in that buffer, which must outlast it.
    DspFftTables& record = *new (alignUp(tablesBuffer)) DspFftTables{};
    record.order = order;
    record.hint = hint;
    if (!isFlag(flag))
        return DSP_STATUS_BAD_FFT_FLAG;
    if (order > kBuiltInSineOrder && !initBuffer)
        return DSP_STATUS_NULL_POINTER;
    // The kind is what later calls check, so it is set only when the arguments have passed.
    record.kind = kind;
    // Kept without alignment room, which is added only when the size is reported.
    record.workSize = workSizeOf(complexOrderOf(kind, order));
    setScaling(record, flag);
    buildTables(record, initBuffer);
    *tables = &record;
    return DSP_STATUS_OK;
}

DspStatus freeRecord(DspRecordKind kind, DspFftTables* tables) {
    if (const DspStatus status = checkFftTables(tables, kind))
        return status;
    // A record in a caller's buffer stays in memory, but its kind no longer matches in later
    // calls.
    tables->kind = DSP_RECORD_KIND_NONE;
    if (tables->owned)
        memAlignedFree(tables);
    return DSP_STATUS_OK;
}

DspStatus reportWorkSize(DspRecordKind kind, const DspFftTables* tables, int32_t* size) {
    // `size` is checked first, so a null one is reported ahead of a bad record.
    if (const DspStatus status = size ? checkFftTables(tables, kind) : DSP_STATUS_NULL_POINTER)
        return status;
    *size = withAlignmentRoom(tables->workSize);
    return DSP_STATUS_OK;
}

} // namespace

DspStatus xfmFftComplexSizesF32(int32_t order, int32_t flag, int32_t /*hint*/, int32_t* tablesSize,
                                int32_t* initBufferSize, int32_t* workBufferSize) {
    return reportSizes(DSP_RECORD_KIND_FFT_COMPLEX, order, flag, tablesSize, initBufferSize, workBufferSize);
}

DspStatus xfmFftRealSizesF32(int32_t order, int32_t flag, int32_t /*hint*/, int32_t* tablesSize,
                             int32_t* initBufferSize, int32_t* workBufferSize) {
    return reportSizes(DSP_RECORD_KIND_FFT_REAL, order, flag, tablesSize, initBufferSize, workBufferSize);
}

DspStatus xfmFftComplexInitF32(DspFftTables** tables, int32_t order, int32_t flag, int32_t hint, uint8_t* tablesBuffer,
                               uint8_t* initBuffer) {
    return initRecord(DSP_RECORD_KIND_FFT_COMPLEX, tables, order, flag, hint, tablesBuffer, initBuffer);
}

DspStatus xfmFftRealInitF32(DspFftTables** tables, int32_t order, int32_t flag, int32_t hint, uint8_t* tablesBuffer,
                            uint8_t* initBuffer) {
    return initRecord(DSP_RECORD_KIND_FFT_REAL, tables, order, flag, hint, tablesBuffer, initBuffer);
}

DspStatus xfmFftRealCreateF32(DspFftTables** tables, int32_t order, int32_t flag, int32_t hint) {
    if (!tables)
        return DSP_STATUS_NULL_POINTER;
    int32_t tablesSize = 0;
    int32_t initSize = 0;
    int32_t workSize = 0;
    if (const DspStatus status = xfmFftRealSizesF32(order, flag, hint, &tablesSize, &initSize, &workSize))
        return status;
    AlignedBlock<uint8_t> block = allocateBytes(tablesSize);
    const AlignedBlock<uint8_t> initBuffer = allocateBytes(initSize);
    // With an init size of zero, a null init buffer is no failure.
    if (!block || (initSize > 0 && !initBuffer))
        return DSP_STATUS_NO_MEMORY;
    // Init begins the record afresh, so `owned` has to be set after it. Until then `block` still
    // owns the memory, and an early return frees it.
    if (const DspStatus status = xfmFftRealInitF32(tables, order, flag, hint, block.get(), initBuffer.get()))
        return status;
    // The block is aligned, so the record is at its very start.
    reinterpret_cast<DspFftTables*>(block.release())->owned = 1;
    return DSP_STATUS_OK;
}

DspStatus xfmFftComplexFreeF32(DspFftTables* tables) {
    return freeRecord(DSP_RECORD_KIND_FFT_COMPLEX, tables);
}

DspStatus xfmFftRealFreeF32(DspFftTables* tables) {
    return freeRecord(DSP_RECORD_KIND_FFT_REAL, tables);
}

DspStatus xfmFftComplexWorkSizeF32(const DspFftTables* tables, int32_t* size) {
    return reportWorkSize(DSP_RECORD_KIND_FFT_COMPLEX, tables, size);
}

DspStatus xfmFftRealWorkSizeF32(const DspFftTables* tables, int32_t* size) {
    return reportWorkSize(DSP_RECORD_KIND_FFT_REAL, tables, size);
}

} // namespace vek
