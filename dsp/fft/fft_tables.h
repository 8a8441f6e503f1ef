// The record that a transform reads: how it is sized, built and released.
#pragma once

#include "dsp/status.h"

#include <array>

namespace vek {

/// The values of a `flag` argument. N is the number of complex values, or of real samples.
enum DspFftFlag : int32_t {
    DSP_FFT_FLAG_SCALE_FORWARD = 1, ///< By 1/N.
    DSP_FFT_FLAG_SCALE_INVERSE = 2, ///< By 1/N.
    DSP_FFT_FLAG_SCALE_BOTH = 4,    ///< By 1/sqrt(N).
    DSP_FFT_FLAG_NO_SCALING = 8,
};

/// The header of a record; its tables follow it. Transforms only read it, so threads may share one.
struct DspFftTables {
    /// Where a table lies, in bytes from the start of the header; 0 for one that the order does not need.
    template <class Element>
    struct Offset {
        uint32_t bytes;
    };

    DspRecordKind kind;
    int32_t order; ///< log2(N), 0 to 27.
    int32_t scaleForward;
    int32_t scaleInverse;
    float scale;
    int32_t hint;     ///< Kept, and never read.
    int32_t workSize; ///< In bytes, without room for alignment.
    int32_t owned;    ///< 1 when freeing the record releases its memory.
    int32_t reserved1;
    Offset<uint32_t> bitReverseTable;
    Offset<float> twiddles; ///< Of the innermost transforms, which have 1024 points at most.
    Offset<float> combineTwiddles;
    int32_t reserved2;
    Offset<float> realForwardTwiddles;
    Offset<float> realInverseTwiddles;
    std::array<Offset<float>, 3> columnTwiddles; ///< For each level at which a long transform is split.
    std::array<Offset<float>, 3> stepTwiddles;

    template <class Element>
    const Element* at(Offset<Element> table) const {
        return reinterpret_cast<const Element*>(reinterpret_cast<const uint8_t*>(this) + table.bytes);
    }
};

// The bytes to provide for the record, for its construction and for a transform's work. The buffers need no alignment,
// and one whose size is 0 may be null.

DspStatus xfmFftComplexSizesF32(int32_t order, int32_t flag, int32_t hint, int32_t* tablesSize, int32_t* initBufferSize,
                                int32_t* workBufferSize);
DspStatus xfmFftRealSizesF32(int32_t order, int32_t flag, int32_t hint, int32_t* tablesSize, int32_t* initBufferSize,
                             int32_t* workBufferSize);

// These build a record in `tablesBuffer`, which must outlive it. `initBuffer` is free again when they return.

DspStatus xfmFftComplexInitF32(DspFftTables** tables, int32_t order, int32_t flag, int32_t hint, uint8_t* tablesBuffer,
                               uint8_t* initBuffer);
DspStatus xfmFftRealInitF32(DspFftTables** tables, int32_t order, int32_t flag, int32_t hint, uint8_t* tablesBuffer,
                            uint8_t* initBuffer);

/// Builds a record on the heap. Release it with `xfmFftRealFreeF32`, once.
DspStatus xfmFftRealCreateF32(DspFftTables** tables, int32_t order, int32_t flag, int32_t hint);

// A record in a caller's buffer need not be freed; if it is, every later use gives DSP_STATUS_WRONG_KIND.

DspStatus xfmFftComplexFreeF32(DspFftTables* tables);
DspStatus xfmFftRealFreeF32(DspFftTables* tables);

// The `workBufferSize` of a record.

DspStatus xfmFftComplexWorkSizeF32(const DspFftTables* tables, int32_t* size);
DspStatus xfmFftRealWorkSizeF32(const DspFftTables* tables, int32_t* size);

/// What every function that takes a record checks first.
inline DspStatus checkFftTables(const DspFftTables* tables, DspRecordKind kind) {
    if (!tables)
        return DSP_STATUS_NULL_POINTER;
    return tables->kind == kind ? DSP_STATUS_OK : DSP_STATUS_WRONG_KIND;
}

} // namespace vek
