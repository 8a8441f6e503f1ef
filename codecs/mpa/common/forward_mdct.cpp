/*
 * Applies the forward MDCT in one of two ways, chosen by the length in the record: a fixed-size
 * kernel for the two Layer III lengths, and a folded DCT-IV through an FFT for the others. Both
 * read all of `src` before they write `dst`, so the two may be the same array.
 */
#include "codecs/mpa/common/forward_mdct.h"

#include "codecs/mpa/common/block_windows.h"
#include "dsp/vector_float.h"

namespace vek {
namespace {

template <size_t Length>
DspStatus transformDirectly(const float* src, float* dst) {
    // The kernel gives plain sums, so the factor 2 is applied here.
    return vecMulConstF32(mpa::mpaMdctKernel<Length>(src).data(), 2, dst, Length / 2);
}

// Needs no factor 2 of its own: the rotations hold sqrt(2), and each value passes through two of
// them.
DspStatus transformByFft(const float* src, float* dst, const DspMdctTables& tables, float* work) {
    const auto folded = [&](size_t n) { return mpa::foldForMdct(src, tables.length, n); };
    return mpa::dctIVByFft(tables, work, folded, [dst](size_t k, float value) { dst[k] = value; });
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
