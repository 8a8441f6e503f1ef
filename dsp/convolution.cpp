/*
 * Spreads samples `factor` apart over a zeroed output, once checks that leave both outputs
 * untouched on failure have passed.
 */
#include "dsp/convolution.h"

namespace vek {

DspStatus fltUpsampleF32(const float* src, int32_t len, float* dst, int32_t* outLen, int32_t factor,
                         const int32_t* phase) {
    if (const DspStatus status = checkVectors(len, src, dst, outLen, phase))
        return status;
    if (factor < 1)
        return DSP_STATUS_BAD_FACTOR;
    if (*phase < 0 || *phase >= factor)
        return DSP_STATUS_BAD_PHASE;
    // Dividing avoids an overflow of len * factor: with factor 4, up to 536870911 samples pass.
    if (len > INT32_MAX / factor)
        return DSP_STATUS_BAD_SIZE;
    *outLen = len * factor;
    vecZeroF32(dst, *outLen);
    for (int32_t i = 0; i < len; ++i)
        dst[i * factor + *phase] = src[i];
    return DSP_STATUS_OK;
}

} // namespace vek
