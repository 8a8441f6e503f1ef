/*
 * Checks convolution, upsampling and recursive filtering against results worked out by hand or by
 * slow double-precision models. Convolution and the main filter test run with wide and narrow
 * vectors and must give identical results. The filter helper owns the state memory and splits a
 * signal into successive calls, which lets the tests compare one split with another.
 */
#include "dsp/convolution.h"
#include "dsp/iir.h"
#include "tests/dsp/float_signals.h"

#include <gmock/gmock.h>

#include <cmath>

namespace vek::test {
namespace {

using testing::ElementsAre;

TEST(Convolution, EqualsThePlainSumInEveryShape) {
    struct Shape {
        int32_t srcLen, numTaps, outLen, srcOffset;
    };
    // The shape {10, 3, 20, -4} starts four samples before the signal and runs past its end:
    // outputs 0 to 3 and 16 to 19 reach no sample and must be 0.
    std::vector<Shape> shapes{
        {45, 4, 41, 4},  {50, 11, 40, 10}, {56, 16, 40, 16}, {70, 31, 40, 30}, {110, 31, 80, 30}, {40, 40, 40, 0},
        {60, 60, 60, 0}, {10, 3, 20, -4},  {10, 30, 5, 25},  {1, 1, 1, 0},     {600, 9, 600, 3},  {300, 254, 254, 7},
    };
    // Lengths 1 to 24 leave every possible remainder for loops of 4, 8 or 16 lanes.
    for (int32_t outLen = 1; outLen <= 24; ++outLen)
        shapes.push_back({20, 7, outLen, 2});

    for (const Shape& shape : shapes) {
        const Floats taps = floatNoise(shape.numTaps, 1);
        const Floats buffer = floatNoise(shape.srcLen, 2);
        Floats expected;
        for (int32_t n = 0; n < shape.outLen; ++n) {
            double sum = 0;
            for (int32_t k = 0; k < shape.numTaps; ++k)
                if (const int32_t at = shape.srcOffset + n - k; at >= 0 && at < shape.srcLen)
                    sum += double{taps[k]} * buffer[at];
            expected.push_back(static_cast<float>(sum));
        }
        const Floats actual = onBothInstructionSets([&] {
            // NaN equals nothing, so an output left unwritten fails the comparison.
            Floats dst(shape.outLen, NAN);
            fltConvolveF32(taps.data(), shape.numTaps, buffer.data() + shape.srcOffset, shape.srcLen, dst.data(),
                           shape.outLen, shape.srcOffset);
            return dst;
        });
        EXPECT_EQ(actual, expected) << shape.srcLen << " samples, " << shape.numTaps << " taps, " << shape.outLen;
    }
}

TEST(Upsampling, PutsEachSampleAtItsPhase) {
    const Floats src{7, 8};
    Floats dst(6, NAN);
    int32_t outLen = 0;
    // With factor 3 and phase 1, sample i lands at 3i + 1: 7 goes to index 1 and 8 to index 4.
    const int32_t phase = 1;
    EXPECT_EQ(fltUpsampleF32(src.data(), 2, dst.data(), &outLen, 3, &phase), DSP_STATUS_OK);
    EXPECT_THAT(dst, ElementsAre(0, 7, 0, 0, 8, 0));
    EXPECT_EQ(outLen, 6);
}

/// Filters the signal in calls of the given lengths.
Floats filter(const Floats& taps, const float* delay, Floats signal, std::initializer_list<int32_t> lengths) {
    // Taps hold order + 1 feedforward values, then order + 1 feedback values, so four values mean
    // order 1.
    const auto order = static_cast<int32_t>(taps.size() / 2 - 1);
    // The state gets an odd address in memory full of 0xFF, so initialisation must align it and
    // cannot count on finding zeros.
    Bytes buffer(1 + iirStateSize(order), 0xFF);
    DspIirState* state = nullptr;
    EXPECT_EQ(fltIirInitF32(&state, taps.data(), order, delay, &buffer[1]), DSP_STATUS_OK);
    float* block = signal.data();
    for (const int32_t length : lengths)
        EXPECT_EQ(fltIirInPlaceF32(std::exchange(block, block + length), length, state), DSP_STATUS_OK);
    return signal;
}

TEST(IirFilter, FollowsItsDifferenceEquationAcrossCalls) {
    const std::vector<Floats> filters{
        {0.5, 0.25, 1, -0.5},
        {0.92F, -1.85F, 0.92F, 2, -2.4F, 0.9F},
        {0.3F, 0.2F, -0.1F, 0.4F, 1, 0.3F, -0.2F, 0.1F},
        {1, 0.5, -0.7F, 0.2F, 0.1F, 0.3F, -4, 1, 0.8F, -0.5, 0.3F, 0.2F},
    };
    const Floats input = floatNoise(80);
    for (const Floats& taps : filters) {
        const size_t order = taps.size() / 2 - 1;
        const float* feedback = &taps[order + 1];
        const Floats delay = floatNoise(order, 2);
        const Floats output = onBothInstructionSets([&] {
            return filter(taps, delay.data(), input, {1, 7, 40, 2, 30});
        });
        std::vector<double> model;
        for (size_t n = 0; n < input.size(); ++n) {
            double sum = 0;
            for (size_t k = 0; k <= std::min(n, order); ++k)
                sum += double{taps[k]} * input[n - k] - (k > 0 ? feedback[k] * model[n - k] : 0);
            // Each initial delay value adds to one early output after the division by feedback[0];
            // later outputs feel it through the feedback terms.
            model.push_back(sum / feedback[0] + (n < order ? delay[n] : 0));
            ASSERT_NEAR(output[n], model[n], 1e-6) << "order " << order << " at " << n;
        }
        // Splitting the signal must not change a single result, hence equality here and not a
        // tolerance.
        EXPECT_EQ(filter(taps, nullptr, input, {40, 40}), filter(taps, nullptr, input, {80}));
    }
}

TEST(IirFilter, StartsFromRestAndHasItsPublishedSizes) {
    // These taps mean y[n] = x[n] + 0.5 y[n-1], so an impulse halves at each step.
    EXPECT_THAT(filter({1, 0, 1, -0.5}, nullptr, {1, 0, 0}, {3}), ElementsAre(1, 0.5, 0.25));
    std::array<int32_t, 4> sizes{};
    for (int32_t order = 1; order <= 4; ++order)
        fltIirStateSizeF32(order, &sizes[order - 1]);
    EXPECT_THAT(sizes, ElementsAre(112, 128, 128, 160));
}

} // namespace
} // namespace vek::test
