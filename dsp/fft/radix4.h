// The passes that turn values in bit-reversed order into their forward transform. On `ComplexX4` they work on four
// transforms at once, one in each place of the vectors.
#pragma once

#include "dsp/fft/complex_vector.h"
#include "dsp/fft/sine_source.h"

namespace vek::fft {

struct Radix4Twiddles {
    const float* entries;
    int order; ///< A table also serves every lower order.
};

/// The transform of four points.
template <class Vector>
std::array<Vector, 4> butterfly(Vector x0, Vector x1, Vector x2, Vector x3) {
    const Vector turned = timesMinusI(x1 - x3);
    return {(x0 + x2) + (x1 + x3), (x0 - x2) + turned, (x0 + x2) - (x1 + x3), (x0 - x2) - turned};
}

/// Joins each four neighbouring transforms of `quarter` points. Bit reversal has put the middle two in each other's
/// place. `step` is the distance between the twiddles of neighbouring points.
template <class Vector>
void radix4Pass(Vector* data, size_t length, size_t quarter, const float* twiddles, size_t step) {
    const auto joinPoints = [=](size_t k, const auto& w1, const auto& w2, const auto& w3) {
        for (size_t first = k; first < length; first += 4 * quarter) {
            Vector* x = data + first;
            const auto joined = butterfly<Vector>(x[0], w1 * x[2 * quarter], w2 * x[quarter], w3 * x[3 * quarter]);
            for (size_t i = 0; i < 4; ++i)
                x[i * quarter] = joined[i];
        }
    };
    joinPoints(0, 1.0F, 1.0F, 1.0F);
    for (size_t k = 1; k < quarter; ++k) {
        const float* entry = twiddles + k * step;
        joinPoints(k, Factor<Vector>(entry), Factor<Vector>(entry + 2), Factor<Vector>(entry + 4));
    }
}

template <class Vector>
void xfmFftRadix4Forward(Vector* data, int order, Radix4Twiddles twiddles) {
    const size_t length = size_t{1} << order;
    if (order % 2 != 0)
        for (size_t i = 0; i < length; i += 2) {
            const Vector difference = data[i] - data[i + 1];
            data[i] += data[i + 1];
            data[i + 1] = difference;
        }
    for (int done = order % 2; done < order; done += 2)
        radix4Pass(data, length, size_t{1} << done, twiddles.entries,
                   kRadix4EntryFloats << (twiddles.order - done - 2));
}

} // namespace vek::fft
