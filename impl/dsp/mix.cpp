// Each sum loses the product of the two samples, measured against full scale. That keeps it in range without clipping.
#include <vek/dsp.h>

namespace vek::dsp {

void bit16MixTo(const short* src, unsigned count, short* dst) {
    for (unsigned i = 0; i < count; ++i) {
        const int sum = src[i] + dst[i];
        const int product = src[i] * dst[i];
        dst[i] = static_cast<short>(src[i] < 0 && dst[i] < 0 ? sum - product / INT16_MIN : sum - product / INT16_MAX);
    }
}

void bit8MixTo(const unsigned char* src, unsigned count, unsigned char* dst) {
    for (unsigned i = 0; i < count; ++i)
        dst[i] = static_cast<unsigned char>(src[i] + dst[i] - src[i] * dst[i] / UINT8_MAX);
}

} // namespace vek::dsp
