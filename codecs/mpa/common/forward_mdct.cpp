#include "codecs/mpa/common/forward_mdct.h"

#include "codecs/mpa/common/block_windows.h"
#include "dsp/fft/fft.h"
#include "dsp/vector_float.h"

namespace vek {
namespace {

template <size_t Length>
DspStatus transformDirectly(const float* src, float* dst) {
    return vecMulConstF32(mpa::mpaMdctKernel<Length>(src).data(), 2, dst, Length / 2);
}

/// The DCT-IV of N/2 values is a complex FFT of N/4 between two rotations.
DspStatus transformByFft(const float* src, float* dst, const DspMdctTables& tables, float* work) {
    const size_t length = tables.length, half = length / 2;
    for (size_t j = 0; j < half / 2; ++j) {
        const auto [sine, cosine] = tables.rotations()[j];
        const float re = mpa::foldForMdct(src, length, 2 * j), im = mpa::foldForMdct(src, length, half - 1 - 2 * j);
        work[2 * j] = re * cosine + im * sine;
        work[2 * j + 1] = im * cosine - re * sine;
    }
    if (const DspStatus status =
            xfmFftForwardComplexF32(work, work, tables.fft(), reinterpret_cast<uint8_t*>(work + half)))
        return status;
    for (size_t j = 0; j < half / 2; ++j) {
        const auto [sine, cosine] = tables.rotations()[j];
        dst[2 * j] = cosine * work[2 * j] + sine * work[2 * j + 1];
        dst[half - 1 - 2 * j] = sine * work[2 * j] - cosine * work[2 * j + 1];
    }
    return DSP_STATUS_OK;
}

} // namespace

DspStatus mpaMdct(const float* src, float* dst, const DspMdctTables* tables, uint8_t* workBuffer) {
    return mpa::runMdct(DSP_RECORD_KIND_MDCT_FORWARD, src, dst, tables, workBuffer, [=](float* work) {
        switch (tables->length) {
        case mpa::kShortBlockLength:
            return transformDirectly<mpa::kShortBlockLength>(src, dst);
        case mpa::kLongBlockLength:
            return transformDirectly<mpa::kLongBlockLength>(src, dst);
        default:
            return transformByFft(src, dst, *tables, work);
        }
    });
}

} // namespace vek
