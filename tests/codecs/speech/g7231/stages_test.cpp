// What the test vectors do not reach: the limits of the stages, and searches whose answer is known.
#include "codecs/speech/g7231/acelp_search.h"
#include "codecs/speech/g7231/adaptive_codebook.h"
#include "codecs/speech/g7231/adaptive_search.h"
#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/filters.h"
#include "codecs/speech/g7231/formant_postfilter.h"
#include "codecs/speech/g7231/lpc_analysis.h"
#include "codecs/speech/g7231/lsp_decoder.h"
#include "codecs/speech/g7231/lsp_search.h"
#include "codecs/speech/g7231/lsp_tables.h"
#include "codecs/speech/g7231/multipulse_search.h"
#include "codecs/speech/g7231/pitch_estimator.h"
#include "codecs/speech/g7231/pitch_postfilter.h"
#include "codecs/speech/g7231/scaling.h"
#include "codecs/speech/g7231/sid_gain.h"
#include "codecs/speech/g7231/taming.h"
#include "tests/support/narrow_vectors.h"
#include "tests/support/signals.h"

#include <gmock/gmock.h>

#include <numeric>
#include <optional>

namespace vek::test {
namespace {

using namespace g7231;
using testing::Each;

/// A short resonance, Q13.
constexpr Subframe kImpulseResponse = {8192, 3000, -500, -1000, -300, 200, 100};

// Convolves with the impulse response, starting from rest. 8192 is one in Q13, so a lone pulse
// comes out at its own size and is followed by its resonance. The searches below get such a target
// because its best answer is the planted excitation.
Subframe filtered(const Subframe& excitation) {
    Subframe output{};
    for (int n = 0; n < kSubframeSamples; ++n) {
        int sum = 0;
        for (int k = 0; k <= n; ++k)
            sum += excitation[k] * kImpulseResponse[n - k];
        output[n] = sum / 8192;
    }
    return output;
}

TEST(G7231Search, AcelpRecoversPlantedPulses) {
    // Octal, as each digit is the slot of one pulse, the lowest digit for the first pulse. The two
    // upper digits stay below 7, since slot 7 of those pulses lies outside the subframe.
    for (const uint32_t slots : {06420, 01357, 05063})
        for (const int16_t grid : {0, 1}) {
            G7231FrameParams planted{.rate = Rate::Kbit5k3, .openLoopLag = {100, 100}};
            // Copied before the pulses are planted, so the search gets the rate and the lags but
            // none of the answer.
            G7231FrameParams found = planted;
            planted.positions[0] = slots;
            planted.grid[0] = grid;
            // The low four bits give one sign for each pulse; the three patterns give 0, 15 and 3,
            // thus none, all and two of the signs set.
            planted.signs[0] = slots % 16;
            planted.fixedGainIndex[0] = 15 + grid;
            Subframe pulses;
            decodeFixedVector(planted, 0, pulses);

            Subframe target = filtered(pulses);
            int16_t spareTrials = 0;
            searchAcelp(found, 0, target, kImpulseResponse, spareTrials);
            // The search overwrites the target with the excitation it chose, which must be the
            // planted one.
            EXPECT_EQ(target, pulses);
            EXPECT_EQ(std::tie(found.positions, found.grid, found.signs, found.fixedGainIndex),
                      std::tie(planted.positions, planted.grid, planted.signs, planted.fixedGainIndex));
        }
}

TEST(G7231Search, MultipulseRecoversPlantedPulsesAndTheirTrain) {
    for (const int16_t train : {0, 1}) {
        // A lag of 45 is shorter than the subframe, so a train repeats its pulses within it and
        // the two cases give different vectors.
        G7231FrameParams planted{.openLoopLag = {45, 45}};
        G7231FrameParams found = planted;
        planted.positions[0] = 61234;
        planted.grid[0] = 1;
        planted.signs[0] = 0b101100;
        planted.fixedGainIndex[0] = 16;
        planted.pulseTrain[0] = train;
        Subframe pulses;
        decodeFixedVector(planted, 0, pulses);

        Subframe target = filtered(pulses);
        // The target is passed both as input and as output, so this also covers a search in place.
        g7231MultipulseSearch(45, kImpulseResponse.data(), target.data(), target.data(), found.grid.data(),
                              found.pulseTrain.data(), found.fixedGainIndex.data(), found.signs.data(),
                              found.positions.data(), 0);
        EXPECT_EQ(target, pulses);
        EXPECT_EQ(std::tie(found.positions, found.grid, found.signs, found.fixedGainIndex, found.pulseTrain),
                  std::tie(planted.positions, planted.grid, planted.signs, planted.fixedGainIndex, planted.pulseTrain));
    }
}

TEST(G7231Search, AdaptiveRecoversPlantedGainsUnlessTheyAreTamed) {
    // Noise, so that a wrong lag or offset would give a clearly different prediction.
    const Pcm history = noise(kHistorySamples, 1000);
    Subframe predicted;
    g7231AdaptiveCodebookVector(100, 3, 160, history.data(), predicted.data(), kRateCode6k3);
    // The search finds entry 160 again for the halved vector, so its target is on half the scale
    // of the codebook vector.
    vecShiftRightInPlaceI16(1, predicted.data(), kSubframeSamples);
    // Runs the search at lag 100 with the same taming error in all five zones and returns the
    // offset and the gain entry.
    const auto search = [&](const Subframe& target, int32_t error, SineFlag sineFlag) {
        const TamingErrors errors = {error, error, error, error, error};
        std::pair<int16_t, int16_t> offsetAndGain;
        g7231AdaptiveCodebookSearch(100, target.data(), kImpulseResponse.data(), history.data(), errors.data(),
                                    &offsetAndGain.first, &offsetAndGain.second, 1, sineFlag, kRateCode6k3);
        return offsetAndGain;
    };
    // Entry 160 lies far above the limit of 93, so it can be found only while nothing restrains
    // the gain. The sine flag or a large taming error must each be enough to hold it below.
    EXPECT_THAT(search(filtered(predicted), 4, kNoSine), testing::Pair(3, 160));
    EXPECT_LT(search(filtered(predicted), 4, kSine).second, 93);
    EXPECT_LT(search(filtered(predicted), 0x40000001, kNoSine).second, 93);
    // With nothing to predict, the search settles on offset 1 and gain entry 0.
    EXPECT_THAT(search({}, 4, kNoSine), testing::Pair(1, 0));
}

TEST(G7231Taming, FollowsTheZonesThatALagCopies) {
    const auto after = [](int lag) {
        TamingErrors errors = {1000, 5000, 2000, 3000, 4000};
        g7231UpdateTamingError(errors, 0, lag, kCentreOffset, Rate::Kbit6k3); // This entry passes on an eighth.
        return errors;
    };
    using Case = std::tuple<int, int32_t, int32_t>;
    // Zones are 30 samples long, newest first. At lag 100 the older half copies samples 71 to 100
    // back, zones 2 and 3 with 2000 and 3000; the newer half copies 41 to 70 back, zones 1 and 2
    // with 5000 and 2000. The larger error counts. An eighth of it is cut to a multiple of 4 and
    // raised by 4: 3000 gives 375, 372, 376, and 5000 gives 628.
    for (const auto& [lag, newer, older] :
         {Case{18, 128, 128}, {30, 128, 128}, {31, 628, 628}, {60, 128, 628}, {90, 628, 252}, {100, 628, 376}})
        EXPECT_EQ(after(lag), (TamingErrors{newer, older, 1000, 5000, 2000})) << lag;
}

TEST(G7231Analysis, FindsNothingInSilence) {
    // The pitch search looks back from its pointer, so a whole history must lie in front of it.
    const Pcm silence(kHistorySamples + kHalfFrameSamples);
    Autocorrelation autocorrelation;
    int16_t shift = 0;
    g7231SubframeAutocorrelation(silence.data(), &shift, autocorrelation.data());
    EXPECT_THAT(autocorrelation, Each(0));
    // A zero signal has no leading bit to scale by, and a shift of 40 is reported for it. The lag
    // falls back to 18 in the same way.
    EXPECT_EQ(shift, 40);

    int16_t lag = 0;
    g7231OpenLoopPitch(&silence[kHistorySamples], &lag);
    EXPECT_EQ(lag, 18);
}

TEST(G7231Lsp, UnusableOnesGiveWayToThePreviousOnes) {
    const Lpc unstable = {30000, 30000, -30000, 0, 0, 0, 0, 0, 0, 30000};
    // Starts at zeros, so it can equal the previous values only if the function wrote them.
    Lsp lsp{};
    g7231LpcToLsp(unstable.data(), kLspDc.data(), lsp.data());
    EXPECT_EQ(lsp, kLspDc);

    // LSPs must rise. With a falling set as the past, the decoded set is out of order and is
    // refused, and the past is handed back as it is.
    Lsp reversed = kLspDc;
    std::ranges::reverse(reversed);
    const std::array<uint8_t, 3> indices{};
    EXPECT_EQ(g7231DecodeLsp(indices.data(), reversed.data(), true, lsp.data()), DSP_STATUS_WARN_UNSTABLE);
    EXPECT_EQ(decodeLspIndex(0, reversed, true), reversed);
}

TEST(G7231FixedCodebook, DropsPulsesThatNoEncoderSends) {
    const auto countPulses = [](int subframe, uint32_t positions, Rate rate) {
        // Left unset, so the function must write every sample, even when it drops the pulses.
        Subframe vector;
        PitchRepetition repetition;
        g7231UnpackFixedCodebook(subframe, positions, 1, 0, 5, 0, rate, vector, repetition);
        return kSubframeSamples - std::ranges::count(vector, 0);
    };
    // Six pulses on 30 places have 593775 combinations, numbered from 0, so 593774 is the last
    // valid number. Five pulses, as in subframe 1, have 142506.
    EXPECT_EQ(countPulses(0, 593774, Rate::Kbit6k3), 6);
    EXPECT_EQ(countPulses(0, 593775, Rate::Kbit6k3), 0);
    EXPECT_EQ(countPulses(1, 142505, Rate::Kbit6k3), 5);
    EXPECT_EQ(countPulses(1, 142506, Rate::Kbit6k3), 0);
    // Each of the four pulses asks for slot 7. Two of them would land beyond the subframe and are
    // dropped, which leaves two.
    EXPECT_EQ(countPulses(0, 07777, Rate::Kbit5k3), 2);
}

TEST(G7231SidGain, SpansFromTheFaintestFrameToTheLoudest) {
    // The energy stays the same and the shift alone sets the loudness: a larger shift means a
    // signal that was scaled up more, thus a fainter one.
    const auto indexAt = [](int16_t shift) {
        const int16_t energy = 20000;
        return g7231QuantizeSidGain(&energy, &shift, 0);
    };
    EXPECT_EQ(indexAt(13), 0);
    EXPECT_EQ(indexAt(9), 2);
    // The loudest case must end at the last index, 63, and not run past it.
    EXPECT_EQ(indexAt(-3), 63);
    EXPECT_EQ(g7231DecodeSidGain(63), 11008);
}

TEST(G7231Postfilter, GainFallsWhenTheFilterAddedFarMoreThanThereWas) {
    Subframe samples;
    // The energy before the filter is given as 1, while these samples are loud. The gain is both
    // read and updated, and must drop from unity to below 100 in one subframe.
    samples.fill(20000);
    int16_t gain = kUnityPostfilterGain;
    g7231PostfilterGainScale(1, samples.data(), &gain);
    EXPECT_LT(gain, 100);
}

TEST(G7231Primitives, SlidingProductsWrapAroundAlikeAtEveryCountAndWidth) {
    // Ten products of full-scale values can pass 32 bits, so the wrap-around really happens.
    const Pcm weights = noise(10, 32767, 2);
    for (int count = 1; count < 140; ++count) {
        // Just as long as the last sum needs: it starts at count - 1 and covers ten samples.
        const Pcm signal = noise(count + weights.size() - 1);
        std::vector<int32_t> expected;
        // Summed in 64 bits and wrapped once at the end, which gives the same result as wrapping
        // after each addition.
        for (int n = 0; n < count; ++n)
            expected.push_back(wrap32(std::inner_product(weights.begin(), weights.end(), &signal[n], int64_t{})));

        std::optional<NarrowVectors> narrow;
        // The first pass runs at the normal width. The step between the passes creates the object,
        // so the second one runs with narrow vectors; it goes away before the next count.
        for (int width = 0; width < 2; ++width, narrow.emplace()) {
            std::vector<int32_t> sums(count);
            slideProducts(weights.data(), weights.size(), signal.data(), sums.data(), count);
            ASSERT_EQ(sums, expected);
        }
    }
}

TEST(G7231Primitives, SaturateAtFullScale) {
    Pcm samples = {INT16_MIN, 100};
    int16_t shift = 3;
    // The shift is read as a shift to the right and returned negated: -32768 >> 3 is -4096, and
    // 100 >> 3 is 12.
    g7231NormalizeInPlace(samples.data(), 2, &shift);
    EXPECT_EQ(samples, (Pcm{-4096, 12}));
    EXPECT_EQ(shift, -3);

    const int16_t lowest = INT16_MIN;
    // Two products of 2^30 add up to 2^31, and shifted by 15 they give 65536. The single product
    // below gives 32768, just one too many for 16 bits.
    g7231WeightedSum(&lowest, lowest, &lowest, lowest, samples.data(), 1, 15);
    g7231MultiplyScaled(&lowest, &lowest, &samples[1], 1, 15);
    EXPECT_THAT(samples, Each(INT16_MAX));

    // In Q12 this adds the previous output to each input, so the constant 400 becomes a ramp from
    // 400 upwards. Sample 80 is 32400 and still fits; sample 81 would be 32800 and stays at the
    // limit.
    const SynthesisFilter integrator = {4096, -4096};
    Pcm ramp(100, 400);
    EXPECT_EQ(g7231SynthesisFilter(integrator.data(), ramp.data(), 100, 12, nullptr), DSP_STATUS_WARN_SATURATED);
    EXPECT_EQ(ramp[80], 81 * 400);
    EXPECT_EQ(ramp[99], INT16_MAX);
}

TEST(G7231Primitives, RefuseLagsThatWouldReadBeforeTheHistory) {
    const Pcm signal = noise(kHistorySamples + kFrameSamples, 1000);
    const int16_t* frame = &signal[kHistorySamples];
    const TamingErrors errors{};
    Subframe out;
    int16_t* const to = out.data();
    // Excess 0 is the longest lag that a function accepts, excess 1 the first that it refuses. The
    // longest lag differs between the functions.
    for (const int excess : {0, 1}) {
        const auto orOk = [=](DspStatus refusal) { return excess ? refusal : DSP_STATUS_OK; };
        EXPECT_EQ(g7231AdaptiveCodebookVector(141 + excess, 3, 0, signal.data(), to, 4), orOk(DSP_STATUS_BAD_LAG));
        EXPECT_EQ(g7231HarmonicWeightingSearch(142 + excess, frame, to, to + 1), orOk(DSP_STATUS_BAD_SIZE));
        EXPECT_EQ(g7231PitchPostfilter(145 + excess, frame, to, to + 1, to + 2, 0, 4), orOk(DSP_STATUS_OUT_OF_RANGE));
        EXPECT_EQ(g7231AdaptiveCodebookSearch(141 + excess, frame, frame, signal.data(), errors.data(), to, to + 1, 1,
                                              kNoSine, 4),
                  orOk(DSP_STATUS_OUT_OF_RANGE));
    }
}

TEST(G7231Primitives, RefuseBadArgumentsAndWriteNothing) {
    const Pcm input = noise(kHistorySamples);
    const int16_t* const from = input.data();
    Subframe out{};
    int16_t* const to = out.data();
    int16_t negative = -1;
    // Below a lag of 58 the gain table ends at entry 84, from 58 on at 169. Both calls are one
    // entry too far.
    EXPECT_EQ(g7231AdaptiveCodebookVector(57, 1, 85, from, to, kRateCode6k3), DSP_STATUS_BAD_LAG);
    EXPECT_EQ(g7231AdaptiveCodebookVector(58, 1, 170, from, to, kRateCode6k3), DSP_STATUS_BAD_LAG);
    EXPECT_EQ(g7231AdaptiveCodebookVector(58, 1, 1, from, to, 3), DSP_STATUS_OUT_OF_RANGE);
    // The lag and the rate are bad as well, so the null pointer is reported first.
    EXPECT_EQ(g7231AdaptiveCodebookVector(0, 1, 1, nullptr, to, 3), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(g7231SynthesisFilter(from, to, 60, 14, from), DSP_STATUS_BAD_SCALE_FACTOR);
    // Shift 14 is refused in the line above, so here the size is checked before it.
    EXPECT_EQ(g7231SynthesisFilter(from, to, 0, 14, from), DSP_STATUS_BAD_SIZE);
    EXPECT_EQ(g7231FirFilter(from, 10, from + 10, to, 9, 14), DSP_STATUS_BAD_SIZE);
    EXPECT_EQ(g7231FirFilter(from, 10, from + 10, to, 10, 16), DSP_STATUS_BAD_SCALE_FACTOR);
    EXPECT_EQ(g7231NormalizeCopy(from, to, 60, &negative), DSP_STATUS_BAD_SCALE_FACTOR);
    EXPECT_EQ(g7231WeightedSum(from, 1, from, 1, to, 0, -1), DSP_STATUS_BAD_SCALE_FACTOR);
    EXPECT_EQ(g7231PostfilterGainScale(-1, to, to), DSP_STATUS_BAD_ARGUMENT);
    // The refused calls shared this output, so one check at the end covers them together.
    EXPECT_THAT(out, Each(0));
}

} // namespace
} // namespace vek::test
