#include "tests/support/log_lines.h"
#include "tests/support/signals.h"

#include <vek/dsp.h>

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace vek::test {
namespace {

using dsp::PASS_FILTER_TYPE_HIGH_PASS;
using dsp::PASS_FILTER_TYPE_LOW_PASS;
using testing::Each;

constexpr Format kMono{8000, 16, 1};

template <class Sample>
std::vector<Sample> filtered(dsp::PassFilterType type, Format format, unsigned cutOff, std::vector<Sample> audio) {
    dsp::IPassFilter::New(type, format, cutOff)->process(audio.data(), audio.size() * sizeof(Sample), audio.data());
    return audio;
}

/// The gain of the analogue section with a Q of 1, at the frequency to which the bilinear transform maps `hz`.
double designedGain(dsp::PassFilterType type, double hz, double cutOff, double rate) {
    const std::complex<double> s(0,
                                 std::tan(std::numbers::pi * hz / rate) / std::tan(std::numbers::pi * cutOff / rate));
    return std::abs((type == PASS_FILTER_TYPE_HIGH_PASS ? s * s : 1.0) / (s * s + s + 1.0));
}

/// How far whole numbers can move the amplitude at `hz`. An error within one step has a component of 4/pi at most, as a
/// square wave does. Truncating the output is such an error, and it goes round the feedback, whose gain is that of the
/// low pass without its two zeros. Rounding the input is half of one, and goes through the whole filter.
double roundingBound(dsp::PassFilterType type, double hz, double cutOff, double rate) {
    const double angle = 2 * std::numbers::pi * hz / rate;
    const double corner = 2 * std::numbers::pi * cutOff / rate;
    const double zeros = (1 - std::cos(corner)) * (1 + std::cos(angle)) / (1 + std::sin(corner) / 2);
    const double feedback = designedGain(PASS_FILTER_TYPE_LOW_PASS, hz, cutOff, rate) / zeros;
    return 4 / std::numbers::pi * (feedback + designedGain(type, hz, cutOff, rate) / 2);
}

TEST(PassFilter, RespondsAsDesigned) {
    for (const auto type : {PASS_FILTER_TYPE_HIGH_PASS, PASS_FILTER_TYPE_LOW_PASS}) {
        for (const auto& [rate, cutOff] : {std::pair{8000U, 300U}, {8000U, 1000U}, {48000U, 6000U}}) {
            for (const double hz : {cutOff / 4, cutOff / 2, cutOff, cutOff * 2, cutOff * 3}) {
                const Pcm out = filtered(type, {rate, 16, 1}, cutOff, sine(hz, rate, 2 * rate, 20000));
                EXPECT_NEAR(amplitudeAt(PcmView(out).last(rate), hz, rate),
                            20000 * designedGain(type, hz, cutOff, rate), roundingBound(type, hz, cutOff, rate))
                    << "type " << type << ", " << hz << " Hz of " << rate;
            }
        }
    }
}

// At a quarter of the rate the low pass is y = (x + 2 x1 + x2 - y2) / 3, and the high pass has -2 x1 instead.
TEST(PassFilter, TruncatesTowardsZero) {
    const Pcm impulse{1001, 0, 0, 0};
    EXPECT_EQ(filtered(PASS_FILTER_TYPE_LOW_PASS, kMono, 2000, impulse), (Pcm{333, 667, 222, -222}));
    EXPECT_EQ(filtered(PASS_FILTER_TYPE_HIGH_PASS, kMono, 2000, impulse), (Pcm{333, -667, 222, 222}));
}

TEST(PassFilter, KeepsChannelsApartAndItsStateAcrossCallsAndLimitsItsOutput) {
    const Pcm left = squareWave(40, 1000);
    const Pcm right = noise(1000);
    const Pcm stereo = interleave({left, right});
    Pcm out(stereo.size() + 1, 77);
    const auto filter = dsp::IPassFilter::New(PASS_FILTER_TYPE_LOW_PASS, {8000, 16, 2}, 1000);
    filter->process(stereo.data(), 404 + 3, out.data());
    EXPECT_EQ(out[202], 77) << "no whole frame";
    filter->process(&stereo[202], 4000 - 404, &out[202]);
    out.pop_back();

    EXPECT_EQ(out, interleave({filtered(PASS_FILTER_TYPE_LOW_PASS, kMono, 1000, left),
                               filtered(PASS_FILTER_TYPE_LOW_PASS, kMono, 1000, right)}));
    EXPECT_EQ(std::ranges::min(out), -32767);
    EXPECT_EQ(std::ranges::max(out), 32767);
}

TEST(PassFilter, SettlesOnASteadyLevelAround128For8Bits) {
    EXPECT_NEAR(filtered(PASS_FILTER_TYPE_LOW_PASS, kMono, 1000, Pcm(200, 1000)).back(), 998, 2);
    EXPECT_EQ(filtered(PASS_FILTER_TYPE_HIGH_PASS, kMono, 1000, Pcm(200, 1000)).back(), 0);
    for (const int level : {20, 128, 200}) {
        EXPECT_NEAR(filtered(PASS_FILTER_TYPE_LOW_PASS, {8000, 8, 1}, 1000, Bytes(200, level)).back(), level, 3);
        EXPECT_EQ(filtered(PASS_FILTER_TYPE_HIGH_PASS, {8000, 8, 1}, 1000, Bytes(200, level)).back(), 128);
    }
}

TEST(PassFilter, CopiesOrSilencesWhatItCannotFilter) {
    for (const unsigned cutOff : {4000U, 6000U, 0x80000000U}) {
        EXPECT_EQ(filtered(PASS_FILTER_TYPE_LOW_PASS, kMono, cutOff, noise(500)), noise(500));
        EXPECT_THAT(filtered(PASS_FILTER_TYPE_HIGH_PASS, kMono, cutOff, noise(500)), Each(0));
        EXPECT_THAT(filtered(PASS_FILTER_TYPE_HIGH_PASS, {8000, 8, 1}, cutOff, randomBytes(500)), Each(128));
    }

    LogLines log;
    const Bytes wide = randomBytes(300);
    Bytes out(300);
    dsp::IPassFilter::New(PASS_FILTER_TYPE_HIGH_PASS, {8000, 24, 1}, 1000)->process(wide.data(), 300, out.data());
    EXPECT_EQ(out, wide);
    EXPECT_THAT(log.take(), testing::ElementsAre("[WARN] vek::dsp::impl::PassFilter: sample bit(24) unsupported"));
}

} // namespace
} // namespace vek::test
