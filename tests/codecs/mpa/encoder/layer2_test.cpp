#include "codecs/mpa/encoder/layer2_scfsi.h"
#include "codecs/mpa/encoder/psycho_model.h"
#include "codecs/mpa/encoder/subband_quantizer.h"
#include "codecs/mpa/encoder/subband_ranking.h"
#include "tests/codecs/mpa/encoder/test_encoder.h"

#include <gmock/gmock.h>

#include <cmath>

namespace vek::test {
namespace {

using namespace mpa::encoder;

constexpr size_t kFrame = 1152;

// The table is a pointer that a new channel lacks, so it is set here before a stage gets the
// channel.
std::vector<SubbandChannel> newChannels(size_t count) {
    std::vector<SubbandChannel> channels(count);
    for (SubbandChannel& channel : channels)
        channel.table = &mpa::fullRateAllocationTable(44100);
    return channels;
}

/// The ratios of the last frame of `pcm`, at 44100 Hz and for 22 subbands.
PerSubband<float> signalToMaskRatios(const Pcm& pcm) {
    const MpaStreamSetup stream = TestEncoder({44100, 1, 2, 64, 0, MPA_STEREO_MODE_NONE}).stream();
    Bytes area(psychoAreaBytes());
    const auto model = std::make_unique<PsychoModel>();
    const auto input = std::make_unique<InputChannels>();
    auto channels = newChannels(1);
    mpaL12PsychoModelInit(*model, stream, 22, area.data());
    // Whole frames are read from `pcm`, so its size must be a multiple of kFrame. Each pass
    // overwrites the ratios; the earlier frames matter only for the history they leave in the
    // input and the model.
    for (size_t first = 0; first < pcm.size(); first += kFrame) {
        appendFrame(*input, stream, &pcm[first], kLayer2KeptSamples);
        mpaL2PsychoModel(*model, *input, channels);
    }
    return channels[0].smr;
}

} // namespace

TEST(MpaPsychoModel, AsksMoreOfAToneThanOfNoiseAndNothingOfWhatIsMasked) {
    // In the middle of subband 4, at 16 bark, a tone masks 31 dB below itself. That noise is shared by the dozen or so
    // lines that the tone spreads to, and the ratio is taken against the threshold of one.
    const auto tone = signalToMaskRatios(sine(3100, 44100, 4 * kFrame));
    // The 12 is the sharing in decibels: 10 * log10(12) is 10.8 and 10 * log10(16) is 12.0.
    EXPECT_NEAR(tone[4], 31 + 12, 3);
    EXPECT_LT(tone[5], 0);
    EXPECT_LT(signalToMaskRatios(noise(4 * kFrame, 10000))[4], tone[4] - 10);

    // In silence each line has an energy of 1; the lowest threshold in quiet of subband 0 is 4.79.
    const auto silence = signalToMaskRatios(Pcm(3 * kFrame));
    // Sixteen lines of energy 1 against 4.79 give about 5.2 dB.
    EXPECT_NEAR(silence[0], 10 * std::log10(16 / 4.79), 1e-3);
    // Subband 22 is the first beyond the limit given to the model. Its ratio is so low that it
    // cannot compete for bits.
    EXPECT_LT(silence[22], -1e36);
}

TEST(MpaSubbandQuantizer, TakesTheSmallestScaleFactorAboveThePeak) {
    for (int index = 1; index < 63; ++index) {
        // The factors fall as the index rises, and the chosen one must lie strictly above the
        // peak: a peak equal to factor 3 takes index 2, and one just below it takes 3.
        EXPECT_EQ(scaleFactorFor(mpa::kScaleFactors[index]), index - 1);
        EXPECT_EQ(scaleFactorFor(std::nextafter(mpa::kScaleFactors[index], 0.0F)), index);
    }
    // The ends of the table: silence takes the smallest factor, and a peak above all factors has
    // to do with the largest.
    EXPECT_EQ(scaleFactorFor(0), 62);
    EXPECT_EQ(scaleFactorFor(9), 0);
}

TEST(MpaSubbandQuantizer, DividesTheRangeEvenlyAndSaturatesBeyondIt) {
    // The scale factor with this index is 1, so samples reach the quantizer unscaled.
    constexpr int kUnitScaleFactor = 3;
    for (const mpa::QuantizationClass& quantization : mpa::kQuantizationClasses) {
        const int steps = quantization.steps;
        for (const int code : {0, 1, steps / 2, steps - 1}) {
            // With 3 steps the middles are -2/3, 0 and 2/3 for the codes 0, 1 and 2.
            const float middleOfStep = static_cast<float>(2 * code + 1 - steps) / static_cast<float>(steps);
            EXPECT_EQ(quantizeSample(middleOfStep, kUnitScaleFactor, quantization), code) << steps;
        }
        // Scale factor 0 is 2, so this sample is exactly full scale. It must get the last code,
        // not the one after it.
        EXPECT_EQ(quantizeSample(2, 0, quantization), steps - 1);
        EXPECT_EQ(quantizeSample(9, 0, quantization), steps - 1);
        EXPECT_EQ(quantizeSample(-9, 0, quantization), 0);
    }
}

TEST(MpaSubbandRanking, ServesTheNeediestFirstUpToTheLevelOfTheLowestSubband) {
    auto channels = newChannels(2);
    // The 99 in subband 4 lies outside the limit of four subbands and must not be served.
    channels[0].smr = {-2, -3, 5, 9, 99};
    channels[1].smr = {-2.5, 5, -4, -9, 99};
    SubbandRanking ranking(channels, 4);
    std::vector<std::pair<int, int>> order;
    while (const auto place = ranking.neediest()) {
        order.emplace_back(place->channel, place->subband);
        ranking.allocate(*place, 0, false);
    }
    // The ratios served are 9, 5, 5, -2 and -2.5; the tie goes to the lower channel. -3, -4 and -9
    // are left out, being below the ratio of subband 0 in their channel.
    EXPECT_EQ(order, (decltype(order){{0, 3}, {0, 2}, {1, 1}, {0, 0}, {1, 0}}));
}

TEST(MpaSubbandEncoders, TakeTheirBandwidthFromTheBitRateOfAChannel) {
    const struct {
        int sampleRate, channels, layer, bitrate, subbands;
    } cases[] = {{32000, 2, 1, 256, 28}, {32000, 2, 1, 192, 23}, {32000, 1, 1, 64, 22},
                 {32000, 2, 1, 96, 16},  {16000, 1, 2, 48, 23},  {32000, 1, 2, 56, 22}};
    for (const auto& [sampleRate, channels, layer, bitrate, subbands] : cases) {
        const MpaEncoderParameters parameters{sampleRate, channels, layer, bitrate, 0, MPA_STEREO_MODE_STEREO};
        const auto levelInSubband = [&, rate = sampleRate](int subband) {
            // The middle of a subband, each being rate / 64 wide: subband 27 at 32000 Hz gives
            // 13750 Hz.
            const double hertz = (subband + 0.5) * rate / 64;
            const Pcm pcm = interleave(std::vector(parameters.channels, sine(hertz, rate, 6 * kFrame, 10000)));
            return amplitudeAt(channelOf(throughCodec(parameters, pcm), 0, parameters.channels), hertz, rate);
        };
        // The last subband inside the bandwidth must keep its tone of 10000, and the next one must
        // lose it.
        EXPECT_GT(levelInSubband(subbands - 1), 9000) << describe(parameters);
        EXPECT_LT(levelInSubband(subbands), 100) << describe(parameters);
    }
}

TEST(MpaLayer2Encoder, SharesScaleFactorsThatAreClose) {
    using Parts = std::array<uint8_t, 3>;
    const struct {
        Parts before;
        int scfsi;
        Parts after;
    } cases[] = {
        {{10, 12, 12}, 2, {10, 10, 10}}, {{10, 13, 10}, 0, {10, 13, 10}}, {{12, 13, 11}, 2, {11, 11, 11}},
        {{10, 13, 15}, 3, {10, 13, 13}}, {{20, 13, 11}, 3, {20, 11, 11}}, {{10, 11, 14}, 1, {10, 10, 14}},
        {{12, 10, 30}, 2, {10, 10, 10}}, {{12, 12, 10}, 2, {10, 10, 10}},
    };
    auto channels = newChannels(1);
    ScaleFactors& parts = channels[0].scaleFactors;
    // scfsi 0 keeps three factors, 1 shares the first two, 3 shares the last two, and 2 uses one
    // for all. Those that share take their lowest index, which is the largest factor, so no part
    // outgrows it: {10, 13, 15} becomes {10, 13, 13}.
    for (const auto& [before, scfsi, after] : cases) {
        for (int part = 0; part < 3; ++part)
            parts[part][7] = before[part];
        mpaL2ChooseScfsi(channels[0]);
        EXPECT_EQ(channels[0].scfsi[7], scfsi);
        EXPECT_EQ((Parts{parts[0][7], parts[1][7], parts[2][7]}), after);
    }
}

TEST(MpaLayer2Encoder, UsesIntensityStereoOnlyWhenBitsAreShort) {
    const Pcm busy = noise(2 * 8 * kFrame, 8000);
    const auto boundOf = [&](const MpaEncoderParameters& parameters, const Pcm& pcm) {
        return framesOf(TestEncoder(parameters).encode(pcm)).back().header.intensityBound();
    };
    // A bound of 32 leaves all subbands separate. Only layer II in joint mode at 64 kbit/s joins
    // them here, from subband 4 up; 112 kbit/s is enough to do without.
    EXPECT_EQ(boundOf({32000, 2, 2, 64, 0, MPA_STEREO_MODE_JOINT}, busy), 4);
    EXPECT_EQ(boundOf({32000, 2, 2, 64, 0, MPA_STEREO_MODE_STEREO}, busy), 32);
    EXPECT_EQ(boundOf({32000, 2, 2, 112, 0, MPA_STEREO_MODE_JOINT}, busy), 32);
    EXPECT_EQ(boundOf({32000, 2, 1, 64, 0, MPA_STEREO_MODE_JOINT}, busy), 32);
}

TEST(MpaLayer2Encoder, KeepsTheLevelOfEachChannelInTheIntensityRegion) {
    const MpaEncoderParameters parameters{32000, 2, 2, 64, 0, MPA_STEREO_MODE_JOINT};
    std::vector<Pcm> channels{sine(4250, 32000, 12 * kFrame, 16000), sine(4250, 32000, 12 * kFrame, 4000)};
    const Pcm hiss = noise(12 * kFrame, 300);
    for (Pcm& channel : channels)
        std::ranges::transform(channel, hiss, channel.begin(), std::plus());

    const Pcm pcm = interleave(channels), decoded = throughCodec(parameters, pcm);
    // 4250 Hz lies in subband 8, which covers 4000 to 4500 Hz. Unless the bound is 8 or less, the
    // tones are coded separately and the levels below prove nothing about intensity stereo.
    ASSERT_LE(framesOf(TestEncoder(parameters).encode(pcm))[6].header.intensityBound(), 8);

    // A scale factor is 2 dB from the next.
    EXPECT_NEAR(decibels(amplitudeAt(channelOf(decoded, 0, 2), 4250, 32000) / 16000), 0, 2);
    EXPECT_NEAR(decibels(amplitudeAt(channelOf(decoded, 1, 2), 4250, 32000) / 4000), 0, 2);
}

} // namespace vek::test
