/*
 * Tests the FFT against a simple double-precision DFT, and also its table sizes, scaling flags and
 * error codes. The Fft class asks for the sizes, supplies buffers of just that size at a
 * misaligned address, and initialises tables that live inside its own buffer. Its run method
 * repeats a transform on both instruction sets, out of place and in place, before the result is
 * compared. The tables are valid for as long as the Fft object lives and they haven't been freed.
 */
#include "dsp/alignment.h"
#include "dsp/fft/fft.h"
#include "tests/dsp/float_signals.h"

#include <gmock/gmock.h>

#include <complex>
#include <numbers>

namespace vek::test {
namespace {

using Spectrum = std::vector<std::complex<double>>;
using Transform = DspStatus (*)(const float*, float*, const DspFftTables*, uint8_t*);
using testing::ElementsAre;

constexpr auto kComplex = DSP_RECORD_KIND_FFT_COMPLEX;
constexpr auto kReal = DSP_RECORD_KIND_FFT_REAL;

/// Exactly `size` bytes, one past a boundary: aligning them takes all the room that the sizes allow for it.
class MisalignedBuffer {
public:
    // The extra byte makes room for the shift in data(). A size of 0 gives a null pointer, so the
    // library is also tested without a buffer where it says it needs none.
    explicit MisalignedBuffer(size_t size)
        : _block(size > 0 ? static_cast<uint8_t*>(operator new(size + 1, kAlignment)) : nullptr) {}
    // Memory from an aligned operator new must be released with the same alignment; a null block
    // is fine.
    ~MisalignedBuffer() { operator delete(_block, kAlignment); }
    // A copy would free the same block twice. This also keeps Fft from being copied, whose tables
    // point into its buffer.
    MisalignedBuffer(const MisalignedBuffer&) = delete;
    MisalignedBuffer& operator=(const MisalignedBuffer&) = delete;

    uint8_t* data() const { return _block ? _block + 1 : nullptr; }

private:
    static constexpr std::align_val_t kAlignment{kRecordAlignment};
    uint8_t* _block;
};

/// Tables, init buffer and work buffer.
std::array<int32_t, 3> sizesOf(DspRecordKind kind, int order) {
    std::array<int32_t, 3> sizes{};
    const auto query = kind == kReal ? xfmFftRealSizesF32 : xfmFftComplexSizesF32;
    EXPECT_EQ(query(order, DSP_FFT_FLAG_NO_SCALING, 0, &sizes[0], &sizes[1], &sizes[2]), DSP_STATUS_OK);
    return sizes;
}

class Fft {
public:
    // The sizes are asked for without scaling whatever the flag is, so the tests rely on the flag
    // not changing them.
    Fft(DspRecordKind kind, int order, int32_t flag = DSP_FFT_FLAG_NO_SCALING)
        : _tablesBuffer(sizesOf(kind, order)[0]), _work(sizesOf(kind, order)[2]) {
        // Gone when the constructor returns, so the tables must not refer to it later.
        const MisalignedBuffer initBuffer(sizesOf(kind, order)[1]);
        const auto init = kind == kReal ? xfmFftRealInitF32 : xfmFftComplexInitF32;
        EXPECT_EQ(init(&tables, order, flag, 0, _tablesBuffer.data(), initBuffer.data()), DSP_STATUS_OK);
    }

    /// Runs the transform out of place with a work buffer and in place without, which must not differ.
    Floats run(Transform transform, const Floats& input, size_t outputFloats) const {
        Floats output = onBothInstructionSets([&] {
            Floats result(outputFloats, NAN);
            EXPECT_EQ(transform(input.data(), result.data(), tables, _work.data()), DSP_STATUS_OK);
            return result;
        });
        // The input must not be longer than outputFloats, as it is copied into this buffer. A real
        // forward transform of 128 samples needs 130 floats here because its spectrum is longer
        // than its input.
        Floats inPlace(outputFloats, NAN);
        std::copy(input.begin(), input.end(), inPlace.begin());
        // With no work buffer passed, the library has to manage by itself, even at orders that
        // report a work size.
        EXPECT_EQ(transform(inPlace.data(), inPlace.data(), tables, nullptr), DSP_STATUS_OK);
        // Equality is exact, and a NaN left in either result makes it fail.
        EXPECT_TRUE(inPlace == output) << "in place";
        return output;
    }

    DspFftTables* tables = nullptr;

private:
    MisalignedBuffer _tablesBuffer;
    MisalignedBuffer _work;
};

std::complex<double> rootOfUnity(size_t power, size_t length) {
    // Reducing the power first keeps the angle within one turn, so large products n * k lose no
    // precision.
    return std::polar(1.0, 2 * std::numbers::pi * static_cast<double>(power % length) / static_cast<double>(length));
}

/// The defining sum up to 64 points, and above that the sums of the even and of the odd points.
Spectrum dft(const Spectrum& x) {
    // Above 64 points the length must be a power of two, so that it halves evenly down to the
    // plain sum.
    const size_t length = x.size();
    Spectrum bins(length);
    if (length <= 64) {
        for (size_t k = 0; k < length; ++k)
            for (size_t n = 0; n < length; ++n)
                bins[k] += x[n] * std::conj(rootOfUnity(n * k, length));
        return bins;
    }
    std::array<Spectrum, 2> halves;
    for (size_t n = 0; n < length; ++n)
        halves[n % 2].push_back(x[n]);
    halves = {dft(halves[0]), dft(halves[1])};
    // Each half repeats after length / 2 bins. With 128 points, bin 70 takes entry 6 of both
    // halves, and the root for 70 supplies the opposite sign to that for bin 6.
    for (size_t k = 0; k < length; ++k)
        bins[k] = halves[0][k % (length / 2)] + halves[1][k % (length / 2)] * std::conj(rootOfUnity(k, length));
    return bins;
}

Floats interleaved(const Spectrum& values, size_t count) {
    Floats floats;
    for (size_t i = 0; i < count; ++i)
        floats.insert(floats.end(), {static_cast<float>(values[i].real()), static_cast<float>(values[i].imag())});
    return floats;
}

/// `actual` is `gain` times `expected`, to a few roundings of the largest value.
void expectClose(const Floats& actual, const Floats& expected, double gain = 1) {
    ASSERT_EQ(actual.size(), expected.size());
    // The tolerance follows the largest value because FFT rounding errors spread over all bins; a
    // small bin can't be held to its own size.
    double peak = 0;
    for (const float value : expected)
        peak = std::max(peak, std::abs(gain * value));
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], gain * expected[i], 5e-7 * peak) << "at " << i;
}

class FftOfOrder : public testing::TestWithParam<int> {
protected:
    const int order = GetParam();
    const size_t length = size_t{1} << order;
};

// The end is exclusive: orders 0 to 14, or 1 to 16384 points.
INSTANTIATE_TEST_SUITE_P(, FftOfOrder, testing::Range(0, 15));

TEST_P(FftOfOrder, ComplexMatchesTheDft) {
    const Floats input = floatNoise(2 * length);
    Spectrum values;
    for (size_t n = 0; n < length; ++n)
        values.emplace_back(input[2 * n], input[2 * n + 1]);
    expectClose(Fft(kComplex, order).run(xfmFftForwardComplexF32, input, 2 * length), interleaved(dft(values), length));
}

TEST_P(FftOfOrder, RealMatchesTheDftInBothLayoutsAndBack) {
    const Floats input = floatNoise(length);
    // A real signal's other bins are conjugates of these, so length / 2 + 1 of them suffice.
    const Floats full = interleaved(dft({input.begin(), input.end()}), length / 2 + 1);
    Floats compact = full;
    // The first and last bins of a real signal have no imaginary part. For four points, r0 0 r1 i1
    // r2 0 becomes r0 r1 i1 r2: the erase removes the first zero and the resize cuts the last.
    // With one point, a single value remains.
    compact.erase(compact.begin() + 1);
    compact.resize(length);

    const Fft fft(kReal, order);
    expectClose(fft.run(xfmFftForwardRealF32, input, full.size()), full);
    expectClose(fft.run(xfmFftForwardRealCompactF32, input, length), compact);
    // Unscaled, forward and inverse together multiply by the length.
    expectClose(fft.run(xfmFftInverseRealCompactF32, compact, length), input, static_cast<double>(length));
}

void expectToFindTones(int order) {
    const size_t length = size_t{1} << order;
    // Both bins lie below 2^21, the shorter of the two lengths tested.
    constexpr std::array<size_t, 2> kBins{1234567, 77};
    Floats data(2 * length);
    for (const size_t bin : kBins) {
        std::complex<double> value = 1;
        const auto step = rootOfUnity(bin, length);
        // Stepping by multiplication avoids a sine and cosine per point. It is done in double, so
        // the drift over 2^23 steps stays far below the tolerance of 1e-6.
        for (size_t n = 0; n < length; ++n, value *= step) {
            data[2 * n] += static_cast<float>(value.real());
            data[2 * n + 1] += static_cast<float>(value.imag());
        }
    }
    const Fft fft(kComplex, order, DSP_FFT_FLAG_SCALE_FORWARD);
    ASSERT_EQ(xfmFftForwardComplexF32(data.data(), data.data(), fft.tables, nullptr), DSP_STATUS_OK);
    // Forward scaling by 1 / length turns a tone of amplitude 1 into exactly 1 in its bin, so once
    // that is taken off, everything left should be close to 0.
    for (const size_t bin : kBins)
        data[2 * bin] -= 1;
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](float rest) { return std::abs(rest) < 1e-6; }));
}

TEST(Fft, FindsTonesWhenItsRowsAreThemselvesJoinedBlocks) {
    expectToFindTones(21);
}

TEST(Fft, FindsTonesWhenItsRowsAreThemselvesSplit) {
    expectToFindTones(23);
}

TEST(Fft, ScalesAsItsFlagSays) {
    struct Case {
        int32_t flag;
        double forward;
        double inverse;
    };
    const Floats input = floatNoise(128);
    const Fft plain(kReal, 7);
    const double root = 1 / std::sqrt(128);
    // In every row the two gains multiply to 1 / 128, so a forward and an inverse transform give
    // back the input.
    for (const Case& c : {Case{1, 1.0 / 128, 1}, Case{2, 1, 1.0 / 128}, Case{4, root, root}}) {
        SCOPED_TRACE(c.flag);
        // The gain is measured against the unscaled transform of the same floats. The noise serves
        // the inverse as a compact spectrum too, as any 128 floats are a valid one.
        const auto expectGain = [&](Transform transform, size_t floats, double gain) {
            expectClose(Fft(kReal, 7, c.flag).run(transform, input, floats), plain.run(transform, input, floats), gain);
        };
        expectGain(xfmFftForwardRealF32, 130, c.forward);
        expectGain(xfmFftForwardRealCompactF32, 128, c.forward);
        expectGain(xfmFftInverseRealCompactF32, 128, c.inverse);
    }
}

TEST(FftTables, HaveTheirPublishedSizes) {
    // A row is the order, then the sizes of tables, init buffer and work buffer for the complex
    // transform, then the same three for the real one.
    const std::vector<std::array<int32_t, 7>> rows{
        {5, 116, 0, 0, 116, 0, 0},
        {6, 768, 0, 0, 384, 0, 0},
        {10, 9408, 0, 0, 8896, 0, 0},
        {11, 14528, 2112, 0, 17600, 2112, 0},
        {12, 20672, 4160, 0, 30912, 4160, 0},
        {13, 76256, 9344, 1056, 53440, 8256, 0},
        {14, 150240, 18592, 2080, 141792, 17536, 1056},
        {21, 18895072, 2131040, 32800, 17842400, 2131040, 32800},
        {23, 75764992, 8401408, 8224, 71327968, 8422496, 32800},
        {27, 1209022720, 134260096, 32800, 1141387520, 134260096, 32800},
    };
    for (const auto& row : rows) {
        EXPECT_THAT(sizesOf(kComplex, row[0]), ElementsAre(row[1], row[2], row[3])) << row[0];
        EXPECT_THAT(sizesOf(kReal, row[0]), ElementsAre(row[4], row[5], row[6])) << row[0];
    }
    int32_t workSize = 0;
    EXPECT_EQ(xfmFftComplexWorkSizeF32(Fft(kComplex, 13).tables, &workSize), DSP_STATUS_OK);
    EXPECT_EQ(workSize, 1056);
}

TEST(FftTables, RefuseBadOrdersAndFlagsAndMissingBuffers) {
    // Must still be -1 after the four refused queries, which shows that none of them wrote a size.
    int32_t size = -1;
    // The four calls fix the order of the checks: order 31 is refused before the null pointer, the
    // null pointer before flag 3, and order 28 only once the flag is valid.
    EXPECT_EQ(xfmFftRealSizesF32(31, 3, 0, nullptr, &size, &size), DSP_STATUS_BAD_FFT_ORDER);
    EXPECT_EQ(xfmFftRealSizesF32(28, 3, 0, nullptr, &size, &size), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(xfmFftRealSizesF32(28, 3, 0, &size, &size, &size), DSP_STATUS_BAD_FFT_FLAG);
    EXPECT_EQ(xfmFftRealSizesF32(28, 8, 0, &size, &size, &size), DSP_STATUS_BAD_FFT_ORDER);
    EXPECT_EQ(size, -1);

    // Filled with 0xFF so that the last check can tell whether a refused init left a valid record
    // at the aligned address.
    Bytes buffer(sizesOf(kReal, 11)[0], 0xFF);
    DspFftTables* tables = nullptr;
    EXPECT_EQ(xfmFftRealCreateF32(&tables, -1, 8, 0), DSP_STATUS_BAD_FFT_ORDER);
    EXPECT_EQ(xfmFftRealInitF32(&tables, 28, 8, 0, nullptr, nullptr), DSP_STATUS_BAD_FFT_ORDER);
    EXPECT_EQ(xfmFftRealInitF32(&tables, 11, 8, 0, buffer.data(), nullptr), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(xfmFftRealInitF32(&tables, 4, 3, 0, buffer.data(), nullptr), DSP_STATUS_BAD_FFT_FLAG);
    EXPECT_EQ(tables, nullptr);
    EXPECT_EQ(xfmFftRealFreeF32(reinterpret_cast<DspFftTables*>(alignUp(buffer.data()))), DSP_STATUS_WRONG_KIND);
}

TEST(FftTables, ServeOnlyTheirOwnKindAndOnlyUntilFreed) {
    const Fft fft(kComplex, 1);
    Floats data{1, 2, 3, 4};
    // The wrong kind of tables is reported before the null source; with the right kind, the null
    // source is.
    EXPECT_EQ(xfmFftForwardRealF32(nullptr, data.data(), fft.tables, nullptr), DSP_STATUS_WRONG_KIND);
    EXPECT_EQ(xfmFftForwardComplexF32(nullptr, data.data(), fft.tables, nullptr), DSP_STATUS_NULL_POINTER);
    // Freeing clears the record's kind but not the memory, which belongs to the Fft object, so the
    // calls below may still read it and find the tables invalid.
    EXPECT_EQ(xfmFftComplexFreeF32(fft.tables), DSP_STATUS_OK);
    EXPECT_EQ(xfmFftComplexFreeF32(fft.tables), DSP_STATUS_WRONG_KIND);
    EXPECT_EQ(xfmFftForwardComplexF32(data.data(), data.data(), fft.tables, nullptr), DSP_STATUS_WRONG_KIND);
    EXPECT_THAT(data, ElementsAre(1, 2, 3, 4));
}

TEST(Fft, MultipliesByTheConjugateWithRealEnds) {
    const auto product = [](int32_t len) {
        // With four values the ends are real, 5 * 2 and 7 * 3, and the middle is one complex
        // number: (3 - 4i)(-1 + 2i) = 5 + 10i, so the conjugate is taken of srcDst. An odd length
        // has no real value at its end, and a length of 2 has just the two real ones.
        const Floats src{2, -1, 2, 3};
        Floats srcDst{5, 3, 4, 7};
        EXPECT_EQ(xfmMulConjCompactF32(src.data(), srcDst.data(), len), DSP_STATUS_OK);
        return srcDst;
    };
    EXPECT_THAT(product(1), ElementsAre(10, 3, 4, 7));
    EXPECT_THAT(product(2), ElementsAre(10, -3, 4, 7));
    EXPECT_THAT(product(3), ElementsAre(10, 5, 10, 7));
    EXPECT_THAT(product(4), ElementsAre(10, 5, 10, 21));
}

} // namespace
} // namespace vek::test
