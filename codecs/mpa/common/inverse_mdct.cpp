/*
 * Turns N/2 coefficients into N samples, by a fixed-size kernel for the two Layer III lengths and
 * through an FFT for the others. All coefficients are read before the first sample is written, so
 * `src` and `dst` may start at the same address.
 */
#include "codecs/mpa/common/inverse_mdct.h"

#include "codecs/mpa/common/block_windows.h"
#include "dsp/vector_float.h"

#include <algorithm>

namespace vek {
namespace {

template <size_t Length>
DspStatus invertDirectly(const float* src, float* dst) {
    std::array<float, Length / 2> lines;
    std::copy_n(src, lines.size(), lines.begin());
    // The kernel gives plain sums, so the scale is applied here.
    return vecMulConstF32(mpa::inverseMdct(lines).data(), 2.0F / Length, dst, Length);
}

} // namespace

DspStatus mpaImdct(const float* src, float* dst, const DspMdctTables* tables, uint8_t* workBuffer) {
    return mpa::runMdct(DSP_RECORD_KIND_MDCT_INVERSE, src, dst, tables, workBuffer, [=](float* work) {
        if (tables->length == mpa::kShortBlockLength)
            return invertDirectly<mpa::kShortBlockLength>(src, dst);
        if (tables->length == mpa::kLongBlockLength)
            return invertDirectly<mpa::kLongBlockLength>(src, dst);
        const auto line = [src](size_t k) { return src[k]; };
        // Each value of the DCT-IV fills two samples. The scale 2/N is already in the rotations,
        // as 1/sqrt(N/2) twice.
        const auto unfold = [=](size_t k, float value) { mpa::unfoldForImdct(dst, tables->length, k, value); };
        return mpa::dctIVByFft(*tables, work, line, unfold);
    });
}

} // namespace vek
