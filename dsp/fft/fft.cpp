/*
 * Wraps the complex and real transforms with argument checks, a work buffer, scaling and the
 * public layouts of a spectrum. Each transform hands `run` a function that does its work in `dst`.
 * The forward real transform leaves X[N/2] in the place after X[0]; the entry points move it from
 * there, or back there before an inverse.
 */
#include "dsp/fft/fft.h"

#include "dsp/alignment.h"
#include "dsp/fft/complex_transform.h"
#include "dsp/fft/real_transform.h"
#include "dsp/memory.h"
#include "dsp/vector_float.h"

namespace vek {
namespace {

/// Checks the arguments, provides the work buffer, and calls `transform(N, work)`.
template <class Transform>
DspStatus run(DspRecordKind kind, const float* src, const float* dst, const DspFftTables* tables, uint8_t* workBuffer,
              const Transform& transform) {
    if (const DspStatus status = checkFftTables(tables, kind))
        return status;
    if (anyNull(src, dst))
        return DSP_STATUS_NULL_POINTER;
    AlignedBlock<uint8_t> ownBuffer;
    if (tables->workSize > 0 && !workBuffer) {
        ownBuffer = allocateBytes(tables->workSize);
        if (!ownBuffer)
            return DSP_STATUS_NO_MEMORY;
        workBuffer = ownBuffer.get();
    }
    // A caller's buffer may start anywhere, since its reported size includes room to align it; an
    // own one is aligned already and needs no more than `workSize`.
    transform(1 << tables->order, tables->workSize > 0 ? alignUp(workBuffer) : nullptr);
    return DSP_STATUS_OK;
}

void scaleIf(bool wanted, float scale, float* data, int32_t len) {
    if (wanted)
        withWidestVectors([=] { vecMulConstInPlaceF32(scale, data, len); });
}

} // namespace

DspStatus xfmFftForwardComplexF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer) {
    return run(DSP_RECORD_KIND_FFT_COMPLEX, src, dst, tables, workBuffer, [=](int32_t length, uint8_t* work) {
        fft::transformComplex(src, dst, tables->order, *tables, work);
        scaleIf(tables->scaleForward, tables->scale, dst, 2 * length);
    });
}

DspStatus xfmFftForwardRealF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer) {
    return run(DSP_RECORD_KIND_FFT_REAL, src, dst, tables, workBuffer, [=](int32_t length, uint8_t* work) {
        fft::transformReal(src, dst, *tables, work);
        scaleIf(tables->scaleForward, tables->scale, dst, length);
        // X[N/2] moves to the end before its old place becomes the zero imaginary part of X[0].
        // With N = 1 there is no such bin, and only two floats are written.
        if (length > 1) {
            dst[length] = dst[1];
            dst[length + 1] = 0;
        }
        dst[1] = 0;
    });
}

DspStatus xfmFftForwardRealCompactF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer) {
    return run(DSP_RECORD_KIND_FFT_REAL, src, dst, tables, workBuffer, [=](int32_t length, uint8_t* work) {
        fft::transformReal(src, dst, *tables, work);
        scaleIf(tables->scaleForward, tables->scale, dst, length);
        // For N = 4 this turns X0 X2 re1 im1 into X0 re1 im1 X2; one or two floats are in order
        // already.
        if (length > 2)
            std::rotate(dst + 1, dst + 2, dst + length);
    });
}

DspStatus xfmFftInverseRealCompactF32(const float* src, float* dst, const DspFftTables* tables, uint8_t* workBuffer) {
    return run(DSP_RECORD_KIND_FFT_REAL, src, dst, tables, workBuffer, [=](int32_t length, uint8_t* work) {
        vecMoveF32(src, dst, length);
        if (length > 2)
            std::rotate(dst + 1, dst + length - 1, dst + length);
        fft::invertReal(dst, *tables, work);
        scaleIf(tables->scaleInverse, tables->scale, dst, length);
    });
}

DspStatus xfmMulConjCompactF32(const float* src, float* srcDst, int32_t len) {
    if (const DspStatus status = checkVectors(len, src, srcDst))
        return status;
    srcDst[0] *= src[0];
    // With len 8 the pairs start at 1, 3 and 5, and the real X[N/2] is at 7; with len 7 the same
    // pairs reach the end.
    for (int32_t i = 1; i < len - 1; i += 2) {
        // All four parts are read before either is written, so `src` may be `srcDst`, which gives
        // squared magnitudes.
        const double re = src[i];
        const double im = src[i + 1];
        const double otherRe = srcDst[i];
        const double otherIm = srcDst[i + 1];
        srcDst[i] = static_cast<float>(re * otherRe + im * otherIm);
        srcDst[i + 1] = static_cast<float>(im * otherRe - re * otherIm);
    }
    if (len % 2 == 0)
        srcDst[len - 1] *= src[len - 1];
    return DSP_STATUS_OK;
}

} // namespace vek
