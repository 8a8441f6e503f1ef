// The edges of single stages, which whole streams seldom reach.
#include "codecs/speech/g729/closed_loop_pitch.h"
#include "codecs/speech/g729/codebook_search.h"
#include "codecs/speech/g729/comfort_noise.h"
#include "codecs/speech/g729/levinson.h"
#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/lsp_conversion.h"
#include "codecs/speech/g729/lsp_decoder.h"
#include "tests/codecs/speech/g729/streams.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace g729;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

// Equal autocorrelation at all lags makes the first reflection coefficient 1 in magnitude, so the
// prediction error drops to 1 * (1 - 1) = 0 and a further step would have to divide by it. The
// second half feeds the same input to the wrapper, which must then hand back the filter and
// reflections it was given.
TEST(G729Levinson, StopsAtAFullyCorrelatedSignalAndFallsBackOnTheLastFilter) {
    const std::array<float, kOrder + 1> constant{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    LpSolution solution{};
    EXPECT_EQ(g729LevinsonDurbin(constant, solution), 12);
    EXPECT_EQ(g729LevinsonDurbin(Signal(constant).first(1), solution), DSP_STATUS_BAD_SIZE);

    // These values differ from a plain zero or unit filter, so a result equal to them can have
    // come only from the repeat path.
    LpFilter last{{1, -0.5F}, kOrder};
    std::array reflection{-0.5F, 0.25F};
    solution = solveOrRepeat(constant, last, reflection);
    EXPECT_EQ(solution.filter.a, (LpFilter{{1, -0.5F}, kOrder}.a));
    EXPECT_EQ(solution.reflection, (decltype(solution.reflection){-0.5F, 0.25F}));
}

TEST(G729SynthesisFilter, FollowsItsDifferenceEquationAtAnyOrderAndLength) {
    // The longest case takes 30 + 640 = 670 of these 700 samples.
    const Pcm samples = noise(700, 100);
    const std::vector<float> values(samples.begin(), samples.end());
    for (const auto& [order, length] : {std::pair{1, 1}, {10, 22}, {11, 39}, {30, 640}}) {
        LpFilter filter = flatFilter(order);
        // If the noise stays within 100, the magnitudes of the coefficients add up to at most 1,
        // so the recursion can't blow up and an absolute tolerance is enough at any length tested.
        for (int i = 1; i <= order; ++i)
            filter.a[i] = values[i] / (100.0F * order);
        // The first `order` values are the filter's memory and the rest its input. The reference
        // is computed in place over both.
        std::vector<float> expected(values.begin(), values.begin() + order + length);
        std::vector<float> actual(expected.begin() + order, expected.end());
        // Going upwards matters: expected[n - i] must already be output, or memory for the first
        // samples, when sample n needs it.
        for (size_t n = order; n < expected.size(); ++n)
            for (int i = 1; i <= order; ++i)
                expected[n] -= filter.a[i] * expected[n - i];
        // Source and destination are the same buffer, so the filter is also held to working in
        // place.
        ASSERT_EQ(g729SynthesisFilter(filter, actual, actual.data(), Signal(values).first(order)), DSP_STATUS_OK);
        EXPECT_THAT(actual, Pointwise(FloatNear(1e-3F), std::vector(expected.begin() + order, expected.end())));
    }
}

TEST(G729Stages, RefuseArgumentsOutsideTheirRanges) {
    // One sample longer than the 640 that the test above has accepted, as order 31 is one above
    // its 30.
    std::array<float, 641> signal{};
    EXPECT_EQ(g729SynthesisFilter(flatFilter(31), Signal(signal).first(40), signal.data(), kAtRest),
              DSP_STATUS_BAD_SIZE);
    EXPECT_EQ(g729SynthesisFilter(flatFilter(10), signal, signal.data(), kAtRest), DSP_STATUS_BAD_SIZE);
    // The vector sits at the end of the array because the function gets no other pointer to the
    // past: the samples a lag reaches back to must lie right before it.
    const SubframeSpan vector = std::span(signal).last<kSubframeSamples>();
    // Two whole lags out of range, then a valid whole lag with a bad fraction. The check after the
    // loop pins the lower limit: 18 passes where 17 fails.
    for (const PitchLag lag : {PitchLag{17, 0}, {146, 0}, {40, 2}})
        EXPECT_EQ(g729InterpolatedPitchVector(lag, vector), DSP_STATUS_BAD_LAG);
    EXPECT_EQ(g729InterpolatedPitchVector({18, 0}, vector), DSP_STATUS_OK);
    LsfPredictorMemory memory{};
    EXPECT_EQ(g729LspCodebookVector({0, 0, 32, 0}, memory[0]), DSP_STATUS_OUT_OF_RANGE);
    // A bad predictor number is answered with BAD_LAG, the same status as a bad pitch lag, and not
    // with OUT_OF_RANGE.
    EXPECT_EQ(g729UpdateLspPredictorMemory(2, memory, kStartLsf), DSP_STATUS_BAD_LAG);
    EXPECT_EQ(g729BackwardLpcMemorySize(nullptr), DSP_STATUS_NULL_POINTER);
}

TEST(G729RootSearch, FindsRootsThatItsCoarseStepMissesAndOtherwiseKeepsThePreviousOnes) {
    // The third to fifth frequencies are 0.03 and 0.04 apart, the others at least 0.3. A sign
    // change can go unseen when roots share a step. The search falls back on kStartLsp when it
    // fails, so getting `crowded` back proves that it found the roots.
    const Lsp crowded = g729LsfToLsp({0.2F, 0.5F, 1.06F, 1.09F, 1.13F, 1.6F, 2, 2.3F, 2.6F, 2.9F});
    EXPECT_THAT(g729LpcToLsp(g729LspToLpc(crowded), kStartLsp), Pointwise(FloatNear(1e-4F), crowded));
    // 1 + 5/z has its zero at z = -5, outside the unit circle. The interlaced roots on the circle
    // exist just for filters with their zeros inside it, so both searches must return the previous
    // set.
    const LpFilter unstable{{1, 5}, kOrder};
    EXPECT_EQ(g729LpcToLsp(unstable, crowded), crowded);
    EXPECT_EQ(g729LpcToLspFast(unstable, crowded), crowded);
}

TEST(G729PitchWords, EachStandsForALagThatEncodesToIt) {
    for (const G729FrameType type : {G729_FRAME_8K, G729_FRAME_6K4}) {
        for (int32_t first = 0; first < 256; ++first) {
            // The second word has 5 bits at 8 kbit/s and 4 at 6.4, so the loops try 256 * 32 + 256
            // * 16 = 12288 pairs.
            for (int32_t second = 0; second < (type == G729_FRAME_8K ? 32 : 16); ++second) {
                G729FrameParams params{};
                params.type = type;
                params.subframes = {{{first, {}, 0}, {second, {}, 0}}};
                const PitchLag firstLag = g729DecodePitchLag(params, 0, 0);
                ASSERT_EQ(encodeFirstLag(firstLag), first);
                // The second word counts from the first subframe's whole lag, so decoder and
                // encoder must both start from the same firstLag.whole.
                const PitchLag secondLag = g729DecodePitchLag(params, 1, firstLag.whole);
                ASSERT_EQ(encodeSecondLag(secondLag, secondSubframeLags(firstLag.whole), type), second);
            }
        }
    }
}

TEST(G729Searches, SettleTiesInSilence) {
    // With nothing to correlate, the lags tie, and the result shows which candidate each search
    // keeps. Changing a comparison from > to >= could change these numbers.
    EXPECT_EQ(g729OpenLoopPitch({}), 80);
    EXPECT_EQ(g729OpenLoopPitchFast({}), 20);

    const SubframeTarget target{{}, {1}};
    ExcitationBuffer excitation{};
    const SubframeSpan subframe = std::span(excitation).last<kSubframeSamples>();
    // The excitation is zero, so the candidates tie again. The first subframe has thirds of a
    // sample up to 84 2/3 and whole lags from 85 on: a range ending at 84 gives 83 1/3, which is
    // 84 less two thirds, while one ending at 85 gives plain 85.
    EXPECT_EQ(g729ClosedLoopPitch(subframe, {78, 84}, target, 0, G729_FRAME_8K), (PitchLag{83, 1}));
    EXPECT_EQ(g729ClosedLoopPitch(subframe, {79, 85}, target, 0, G729_FRAME_8K), (PitchLag{85, 0}));
    EXPECT_EQ(g729ClosedLoopPitchFast(subframe, {78, 84}, target, 0), (PitchLag{78, 0}));

    PulseTables tables;
    g729ImpulseCorrelation(target.impulseResponse, target.signal, target.signal, tables);
    int32_t extra = 0;
    // A correlation of zero counts as positive, so the sign bits are all set: 15 for four pulses
    // here, 3 for the two pulses at 6.4 kbit/s below.
    EXPECT_EQ(g729AcelpSearch(tables, extra, 0), (PulseWords{0, 15}));
    EXPECT_EQ(extra, 105);
    EXPECT_EQ(g729AcelpSearch6k4(tables), (PulseWords{1, 3}));
}

TEST(G729Postfilter, FollowsTheLongestLagWithinItsHistory) {
    // A period of 145.6 samples takes the long interpolator to its furthest delay.
    const Pcm wave = sine(8000 * 9 / 145.6, 8000, 400);
    const std::vector<float> speech(wave.begin(), wave.end());
    const SynthesisDescription frame{G729_FRAME_8K, {flatFilter(kOrder), flatFilter(kOrder)}, {144, 144}};
    G729PostfilterState state;
    Frame output;
    int32_t voicing = 0;
    // The 400 samples hold four whole frames from 40 on, at 40, 120, 200 and 280. By the last one,
    // whose voicing is kept, the history holds 240 samples of the wave, more than the lag of 146.
    for (size_t start = 40; start + kFrameSamples <= speech.size(); start += kFrameSamples)
        voicing = g729PostfilterControl(state, FrameView(&speech[start], kFrameSamples), frame, false, output);
    EXPECT_EQ(voicing, 146);
    EXPECT_EQ(state.residualHistory.front(), 0) << "the one sample that it reads before the history";
}

TEST(G729Levels, AreQuantizedInTheirSteps) {
    // The steps are 4 dB from index 1 (-4 dB) to index 6 (16 dB) and 2 dB from there to index 31
    // (66 dB). So 15 dB goes to 16, while 70 and -9 end at the limits 66 and -12.
    for (const auto& [decibels, index, quantized] :
         {std::tuple{-9, 0, -12}, {-5, 1, -4}, {0, 2, 0}, {15, 6, 16}, {70, 31, 66}}) {
        const SidEnergy energy = g729QuantizeSidGain(std::pow(10.0F, static_cast<float>(decibels) / 10));
        EXPECT_EQ(energy.index, index);
        EXPECT_EQ(energy.decibels, quantized);
    }
    // The squares 9 + 4 = 13 are too little and give the floor of 0.005. 900 + 100 = 1000 counts
    // as 992. 50000 squared is 2.5e9, past INT32_MAX, and the result stays below its true 93.98
    // dB.
    EXPECT_EQ(g729FrameEnergyDb(Frame{3, 2}), 0.005F);
    EXPECT_FLOAT_EQ(g729FrameEnergyDb(Frame{30, 10}), 10 * std::log10(992.0F));
    EXPECT_EQ(g729FrameEnergyDb(Frame{50000}), 93.1814F);
}

TEST(G729ComfortNoise, PutsTwoOfItsFourPulsesOnTrackOne) {
    // With no past excitation, all that stands out from the Gaussian noise are the pulses.
    ExcitationBuffer excitation{};
    uint16_t seed = kComfortNoiseSeed;
    g729ComfortNoiseExcitation(excitation, 100, seed);
    std::vector<int> pulses;
    // Positions modulo 5 give the track: 0 is on track 0, 4 on track 4, and 11 and 26 both on
    // track 1. The scan goes upwards, so the expected list is in order of position, not of pulse.
    for (int n = 0; n < kSubframeSamples; ++n)
        if (std::abs(excitation[kExcitationPast + n]) > 180)
            pulses.push_back(n);
    EXPECT_THAT(pulses, ElementsAre(0, 4, 11, 26));
}

TEST(G729LpcMode, EvidenceFollowsRunsAndPredictionGains) {
    constexpr auto kForward = LpcMode::Forward;
    constexpr auto kBackward = LpcMode::Backward;
    const struct {
        LpcMode previous, mode;
        int16_t run;
        float advantage;
        int16_t before, after;
    } cases[] = {
        {kForward, kForward, 0, 3.5F, 10000, 12400}, // Gains count only below the level that allows backward LPC.
        {kForward, kForward, 0, 3.5F, 13000, 13000},    {kForward, kForward, 0, -5, 6000, 0},
        {kBackward, kBackward, 19, 0, 20000, 22500},    // A run becomes long,
        {kBackward, kBackward, 21, 0, 31800, 32000},    // goes on,
        {kBackward, kForward, 21, -1.5F, 20000, 19600}, // and ends for free.
        {kBackward, kForward, 4, 0, 20000, 16000},      // A short one costs.
    };
    for (const auto& step : cases) {
        // Fresh statistics for each row keep the rows independent. Note that the call below takes
        // the new mode before the previous one, the reverse of the order in the table.
        LpcModeStatistics statistics{step.before, step.run, {}, false};
        g729UpdateLpcModeStatistics(step.mode, step.previous, step.advantage, statistics);
        EXPECT_EQ(statistics.globalStationarity, step.after);
    }
}

TEST(G729PitchHistory, TakesAMultipleOfTheRecentLagsAsOneOfThem) {
    // 82 / 2 = 41 and 126 / 3 = 42 lie within 2 of the recent 40 and replace the lag, but 86 / 2 =
    // 43 is too far away, so 86 is noted as it is. The new entry goes in front and the oldest,
    // 143, drops out.
    for (const auto& [lag, noted] : {std::pair{82, 41}, {126, 42}, {86, 86}}) {
        PitchHistory history{{40, 40, 40, 40, 143}, {}};
        history.noteLag(lag);
        EXPECT_THAT(history.openLoopLagHistory, ElementsAre(noted, 40, 40, 40, 40));
    }
}

} // namespace
} // namespace vek::test
