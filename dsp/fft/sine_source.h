// Every twiddle factor is read from a quarter of a sine wave, so one angle always has one value.
#pragma once

#include "dsp/constant_math.h"

#include <cstdint>

namespace vek::fft {

inline constexpr int kBuiltInSineOrder = 10;

/// sin(2 pi k / 1024).
inline constexpr auto xfmFftSineTable1024 =
    constant::tabulate<float, 257>([](int k) { return constant::sinPi(k / 512.0); });

struct SineSource {
    const float* sines = xfmFftSineTable1024.data(); ///< sin(2 pi k / 2^order), up to and including the first peak.
    int order = kBuiltInSineOrder;

    /// Writes exp(-2 pi i power / 2^rootOrder), and returns the place behind it.
    constexpr float* writeRoot(int rootOrder, uint32_t power, float* out) const {
        const uint32_t quarter = 1U << (order - 2);
        const uint32_t angle = power << (order - rootOrder);
        const float sine = sines[angle % quarter];
        const float cosine = sines[quarter - angle % quarter];
        // Each quadrant turns the value by another -i.
        const std::array parts{cosine, -sine, -cosine, sine, cosine};
        out[0] = parts[angle / quarter];
        out[1] = parts[angle / quarter + 1];
        return out + 2;
    }
};

/// The floats of an entry of a radix-4 table: W^k, W^2k and W^3k, where W = exp(-2 pi i / 2^order).
inline constexpr int kRadix4EntryFloats = 6;

constexpr size_t radix4TableFloats(int order) {
    return ((size_t{1} << order) / 4 + 1) * kRadix4EntryFloats;
}

constexpr void xfmFftBuildRadix4Twiddles(const SineSource& source, int order, float* out) {
    for (uint32_t k = 0; k <= (1U << order) / 4; ++k)
        for (uint32_t multiple = 1; multiple <= 3; ++multiple)
            out = source.writeRoot(order, multiple * k, out);
}

} // namespace vek::fft
