// The record that a forward or an inverse MDCT of N samples reads. N is 12, 36, or a power of two from 32.
#pragma once

#include "dsp/alignment.h"
#include "dsp/fft/fft.h"
#include "dsp/memory.h"

namespace vek {

/// The header of a record; its tables follow it. Transforms only read it, so threads may share one.
struct DspMdctTables {
    struct Rotation {
        float sine;
        float cosine;
    };

    DspRecordKind kind;
    int32_t length;
    int32_t workSize; ///< In bytes.
    int32_t fftOrder; ///< log2(N/4); 0 for 12 and 36, which have no FFT.
    int32_t owned;    ///< Always 0: the record lies in the caller's buffer.

    // In bytes from the start of the header.
    uint32_t twiddles;
    uint32_t fftTables;

    /// N/4 rotations by (j + 1/8) 2 pi / N. Two of them together give the transform its scale.
    const Rotation* rotations() const { return at<Rotation>(twiddles); }
    const DspFftTables* fft() const { return at<DspFftTables>(fftTables); }

private:
    template <class Element>
    const Element* at(uint32_t offset) const {
        return reinterpret_cast<const Element*>(reinterpret_cast<const uint8_t*>(this) + offset);
    }
};

// The bytes to provide for the record, for its construction and for a transform's work. The buffers need no alignment.

DspStatus mpaImdctSizes(int32_t length, int32_t* tablesSize, int32_t* initBufferSize, int32_t* workBufferSize);
DspStatus mpaMdctSizes(int32_t length, int32_t* tablesSize, int32_t* initBufferSize, int32_t* workBufferSize);

// These build a record in `tablesBuffer`, which must outlive it. `initBuffer` may be null only for 12 and 36.

DspStatus mpaImdctTablesInit(DspMdctTables** tables, int32_t length, uint8_t* tablesBuffer, uint8_t* initBuffer);
DspStatus mpaMdctTablesInit(DspMdctTables** tables, int32_t length, uint8_t* tablesBuffer, uint8_t* initBuffer);

namespace mpa {

/// Checks the arguments of a transform, and then returns `transform(work)`. The work area is aligned; it is taken from
/// the heap when `workBuffer` is null.
template <class Transform>
DspStatus runMdct(DspRecordKind kind, const float* src, const float* dst, const DspMdctTables* tables,
                  uint8_t* workBuffer, const Transform& transform) {
    if (tables && tables->kind != kind)
        return DSP_STATUS_WRONG_KIND;
    if (anyNull(tables, src, dst))
        return DSP_STATUS_NULL_POINTER;
    const AlignedBlock<void> ownWork(workBuffer ? nullptr : memAlignedAlloc(tables->workSize));
    if (!workBuffer && !ownWork)
        return DSP_STATUS_NO_MEMORY;
    return transform(reinterpret_cast<float*>(alignUp(workBuffer ? workBuffer : ownWork.get())));
}

/// The DCT-IV of the N/2 values `load(n)`, as a complex FFT of N/4 between two rotations. It calls `store(k, value)`.
template <class Load, class Store>
DspStatus dctIVByFft(const DspMdctTables& tables, float* work, const Load& load, const Store& store) {
    const size_t half = tables.length / 2;
    for (size_t j = 0; j < half / 2; ++j) {
        const auto [sine, cosine] = tables.rotations()[j];
        const float re = load(2 * j), im = load(half - 1 - 2 * j);
        work[2 * j] = re * cosine + im * sine;
        work[2 * j + 1] = im * cosine - re * sine;
    }
    if (const DspStatus status =
            xfmFftForwardComplexF32(work, work, tables.fft(), reinterpret_cast<uint8_t*>(work + half)))
        return status;
    for (size_t j = 0; j < half / 2; ++j) {
        const auto [sine, cosine] = tables.rotations()[j];
        store(2 * j, cosine * work[2 * j] + sine * work[2 * j + 1]);
        store(half - 1 - 2 * j, sine * work[2 * j] - cosine * work[2 * j + 1]);
    }
    return DSP_STATUS_OK;
}

} // namespace mpa
} // namespace vek
