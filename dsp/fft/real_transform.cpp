// The even and the odd samples are the two parts of N/2 complex values z. Bins k and N/2 - k of their transform Z
// together give the same two bins of the spectrum X, and the other way round.
//
// An inverse transform is the conjugate of the forward transform of the conjugate.
#include "dsp/fft/real_transform.h"

#include "dsp/fft/complex_transform.h"
#include "dsp/fft/complex_vector.h"
#include "dsp/fft/plan.h"

#include <utility>

namespace vek::fft {
namespace {

/// A short signal is simply taken as complex.
using ShortSignal = std::array<float, 2 << kLargestDirectOrder>;

void transformShort(const float* src, float* dst, const DspFftTables& tables) {
    const int length = 1 << tables.order;
    ShortSignal values{};
    for (int n = 0; n < length; ++n)
        values[2 * n] = src[n];
    transformComplex(values.data(), values.data(), tables.order, tables, nullptr);
    values[1] = values[length];
    std::copy_n(values.begin(), length, dst);
}

void invertShort(float* data, const DspFftTables& tables) {
    const int length = 1 << tables.order;
    ShortSignal conjugates{data[0]};
    if (length > 1)
        conjugates[length] = data[1];
    for (int k = 1; k < length / 2; ++k) {
        const auto bin = loadVector<Complex>(data + 2 * k);
        storeVector(&conjugates[2 * k], conjugate(bin));
        storeVector(&conjugates[2 * (length - k)], bin);
    }
    transformComplex(conjugates.data(), conjugates.data(), tables.order, tables, nullptr);
    for (int n = 0; n < length; ++n)
        data[n] = conjugates[2 * n];
}

/// Replaces bins k and N/2 - k by the pair `untangle(bin k, conj(bin N/2 - k), twiddle k)`, for 0 < k < N/4.
template <class Untangle>
void mapMirroredBins(float* data, size_t length, const float* twiddles, const Untangle& untangle) {
    const auto mapFrom = [&]<class Vector>(size_t k, Vector) {
        float* low = data + 2 * k;
        float* high = data + length - 2 * (k - 1) - kFloatsOf<Vector>;
        const auto [newLow, newHigh] = untangle(loadVector<Vector>(low), conjugate(reversed(loadVector<Vector>(high))),
                                                Factor(loadVector<Vector>(twiddles + 2 * k)));
        storeVector(low, newLow);
        storeVector(high, reversed(newHigh));
    };
    for (size_t k = 1; k < 4; ++k)
        mapFrom(k, Complex{});
    for (size_t k = 4; k < length / 4; k += 4)
        mapFrom(k, ComplexX4{});
}

/// From Z to X.
void xfmFftRealPostProcess(float* data, size_t length, const float* twiddles) {
    storeVector(data, Complex{data[0] + data[1], data[0] - data[1]});
    mapMirroredBins(data, length, twiddles, [](auto bin, auto mirror, const auto& twiddle) {
        const auto share = timesMinusI(twiddle * (bin - mirror));
        return std::pair(mirror + share, conjugate(bin - share));
    });
    data[length / 2 + 1] *= -1;
}

/// From X to twice the conjugate of Z.
void xfmFftRealPreProcess(float* data, size_t length, const float* twiddles) {
    storeVector(data, Complex{data[0] + data[1], data[1] - data[0]});
    mapMirroredBins(data, length, twiddles, [](auto bin, auto mirror, const auto& twiddle) {
        const auto even = conjugate(bin + mirror);
        const auto odd = timesMinusI(twiddle * conjugate(bin - mirror));
        return std::pair(even + odd, conjugate(even - odd));
    });
    data[length / 2] *= 2;
    data[length / 2 + 1] *= 2;
}

} // namespace

void transformReal(const float* src, float* dst, const DspFftTables& tables, uint8_t* work) {
    if (tables.order <= kLargestDirectOrder)
        return transformShort(src, dst, tables);
    transformComplex(src, dst, tables.order - 1, tables, work);
    const size_t length = size_t{1} << tables.order;
    withWidestVectors([&] { xfmFftRealPostProcess(dst, length, tables.at(tables.realForwardTwiddles)); });
}

void invertReal(float* data, const DspFftTables& tables, uint8_t* work) {
    if (tables.order <= kLargestDirectOrder)
        return invertShort(data, tables);
    const size_t length = size_t{1} << tables.order;
    withWidestVectors([&] { xfmFftRealPreProcess(data, length, tables.at(tables.realInverseTwiddles)); });
    transformComplex(data, data, tables.order - 1, tables, work);
    for (size_t n = 1; n < length; n += 2)
        data[n] = -data[n];
}

} // namespace vek::fft
