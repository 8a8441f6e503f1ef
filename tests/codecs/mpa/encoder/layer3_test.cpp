/*
 * Checks the layer III encoder both as a whole and stage by stage. Whole streams show, through
 * side info, frame headers and decoded sound, how it chooses block types, middle/side coding, bit
 * rates and bandwidth, and how it hands out frames that wait. The fixture instead prepares one
 * granule channel by hand, with spectrum, energies and thresholds, and runs the quantizer, the
 * entropy reduction and the bit budget on it. These stages change the channel in place, so each
 * call starts from what the last one left.
 */
#include "codecs/mpa/decoder/side_info.h"
#include "codecs/mpa/encoder/layer3_encoder.h"
#include "codecs/mpa/encoder/layer3_entropy.h"
#include "codecs/mpa/encoder/layer3_quantizer.h"
#include "codecs/mpa/encoder/layer3_scale_factors.h"
#include "tests/codecs/mpa/encoder/test_encoder.h"

#include <gmock/gmock.h>

#include <cmath>

namespace vek::test {
namespace {

using namespace mpa::encoder;
using testing::ElementsAre;

constexpr size_t kFrame = 1152;

MpaStreamSetup streamOf(const MpaEncoderParameters& parameters) {
    return TestEncoder(parameters).stream();
}

/// One letter a granule: normal, start, short or stop.
std::string blockTypesOf(const Bytes& stream, int channel) {
    std::string types;
    for (const auto& [header, bytes] : framesOf(stream)) {
        mpa::decoder::SideInfo side{};
        // Side info begins right behind the header, whose length is taken from the frame itself.
        mpaL3ReadSideInfo(BitReader(std::span(bytes).subspan(header.headerBytes())), header.channels(), side);
        for (const auto& granule : side.granules)
            types += "-<S>"[granule[channel].blockType];
    }
    return types;
}

size_t middleSideFrames(MpaStereoMode mode, const Pcm& left, const Pcm& right) {
    const auto frames = framesOf(TestEncoder({44100, 2, 3, 128, 0, mode}).encode(interleave({left, right})));
    return std::ranges::count_if(frames, [](const auto& frame) { return frame.header.uses(MPA_JOINT_MIDDLE_SIDE); });
}

/// A granule of one channel whose lines fall steeply, and whose noise must stay 30 dB below each band.
class DemandingChannel : public testing::Test {
protected:
    DemandingChannel() {
        mpaL3EncoderInit(*encoder, streamOf({44100, 1, 3, 320, 0, MPA_STEREO_MODE_NONE}));
        channel.bands = &encoder->bandwidth.longBands;
        const Pcm lines = noise(channel.bands->lineLimit);
        for (size_t line = 0; line < lines.size(); ++line)
            channel.xr[line] = static_cast<float>(lines[line] * 1e-5 / (1 + 0.1 * static_cast<double>(line)));
        // The thresholds are set from the energies, so the bands are measured first. They are
        // measured again once the thresholds stand, as the entropy test also does after it has
        // them raised.
        measureBands(channel);
        for (int band = 0; band < channel.bands->count; ++band)
            channel.descriptor.thresholds[band] = 1e-3F * channel.descriptor.energies[band];
        measureBands(channel);
    }

    // The result refers to the coding inside the channel, which the next call overwrites. Copy a
    // number out to compare it across calls.
    const GranuleCoding& quantize(BitLimits limits) {
        mpaL3QuantizeChannel(channel, limits, encoder->huffmanTables, 1);
        return channel.coding;
    }

    // Must be declared before `channel`, whose initializer reaches into it.
    const std::unique_ptr<Layer3Encoder> encoder = std::make_unique<Layer3Encoder>();
    GranuleChannel& channel = encoder->granules[0].storage[0];
};

} // namespace

TEST(MpaLayer3Encoder, SurroundsAClickWithStartShortAndStopBlocks) {
    Pcm click(8 * kFrame);
    // The click opens frame 3, which is granule 6 of 16. The start block has to come before the
    // short ones, so the encoder must see the click ahead of time.
    click[3 * kFrame] = 30000;
    const Pcm pcm = interleave({click, Pcm(click.size())});

    const Bytes separate = TestEncoder({44100, 2, 3, 128, 0, MPA_STEREO_MODE_STEREO}).encode(pcm);
    EXPECT_THAT(blockTypesOf(separate, 0), testing::MatchesRegex("-{6,7}<S+>-+"));
    // The silent channel keeps its long blocks, since separate channels switch on their own.
    EXPECT_EQ(blockTypesOf(separate, 1), std::string(16, '-'));

    const Bytes together = TestEncoder({44100, 2, 3, 128, 0, MPA_STEREO_MODE_MIDDLE_SIDE}).encode(pcm);
    // The side signal is made from both channels and so contains the click; now channel 1 has to
    // switch as well.
    EXPECT_EQ(blockTypesOf(together, 1), blockTypesOf(separate, 0));

    // A long block would spread its noise over the thousand samples before.
    const Pcm decoded = throughCodec({44100, 1, 3, 128, 0, MPA_STEREO_MODE_NONE}, click);
    EXPECT_GT(decoded[3 * kFrame], 25000);
    // Only the 640 samples right before the click may carry audible noise; the 2816 before those
    // must match within 2.
    EXPECT_LE(largestDifference(PcmView(click).first(3 * kFrame - 640), decoded), 2);
}

TEST(MpaLayer3Encoder, ChoosesMiddleAndSideWhereTheChannelsAreAlike) {
    const Pcm low = sine(500, 44100, 12 * kFrame), high = sine(5000, 44100, 12 * kFrame);
    EXPECT_EQ(middleSideFrames(MPA_STEREO_MODE_JOINT, low, low), 12);
    EXPECT_LE(middleSideFrames(MPA_STEREO_MODE_JOINT, low, high), 2); // Only while they set in.
    EXPECT_EQ(middleSideFrames(MPA_STEREO_MODE_STEREO, low, low), 0);
    // This mode forces middle and side even where the channels have nothing in common.
    EXPECT_EQ(middleSideFrames(MPA_STEREO_MODE_MIDDLE_SIDE, low, high), 12);

    for (const MpaStereoMode mode : {MPA_STEREO_MODE_MIDDLE_SIDE, MPA_STEREO_MODE_JOINT}) {
        const Pcm panned = interleave({low, sine(500, 44100, low.size(), 7000)});
        EXPECT_GT(snr(panned, throughCodec({44100, 2, 3, 128, 0, mode}, panned)), 30);
        // One channel has no side signal, and a joint mode must not disturb it.
        EXPECT_GT(snr(low, throughCodec({44100, 1, 3, 64, 0, mode}, low)), 30);
    }
}

TEST(MpaLayer3Encoder, VariesTheBitRateWithTheSignal) {
    const Pcm pcm = joined<int16_t>({Pcm(8 * kFrame), noise(8 * kFrame)});
    const auto frames = framesOf(TestEncoder({44100, 1, 3, 64, 1, MPA_STEREO_MODE_NONE}).encode(pcm));
    // Frame 4 lies in the silence and frame 12 in the noise. The 64 kbit/s asked for is no
    // ceiling.
    EXPECT_EQ(frames[4].header.bitrate(), 32);
    EXPECT_GT(frames[12].header.bitrate(), 64);

    // At 32 kbit/s even the noise does not raise the rate.
    for (const auto& frame : framesOf(TestEncoder({44100, 1, 3, 32, 1, MPA_STEREO_MODE_NONE}).encode(pcm)))
        EXPECT_EQ(frame.header.bitrate(), 32);
}

TEST(MpaLayer3Encoder, FlushesOneWaitingFrameACall) {
    TestEncoder encoder({44100, 1, 3, 32, 0, MPA_STEREO_MODE_NONE});
    const Pcm silence(kFrame);
    EXPECT_EQ(encoder.encodeFrame(silence.data()).size(), 23);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(encoder.encodeFrame(silence.data()).size(), 0);

    Bytes out(encoder.stream().outputRoom);
    int32_t count = 0;
    // A frame has 104 bytes, and 23 of the first are already out. The first flush gives its other
    // 81 and the whole second frame, the next two calls one frame each: 416 bytes for four calls
    // with sound. An empty result comes with the end-of-stream status.
    for (const int expected : {104 - 23 + 104, 104, 104, 0}) {
        EXPECT_EQ(mpaEncodeFrame(out.data(), nullptr, &count, encoder.block()),
                  expected > 0 ? MPA_STATUS_OK : MPA_STATUS_END_OF_STREAM);
        EXPECT_EQ(count, expected);
    }
}

TEST(MpaLayer3Encoder, TakesItsBandwidthFromTheBitRate) {
    const auto limitsAt = [](const MpaEncoderParameters& parameters) {
        const Bandwidth bandwidth = chooseBandwidth(streamOf(parameters), 1000);
        return std::array{bandwidth.bandLimitSubbands, bandwidth.longLimitLines, bandwidth.shortLimitLines};
    };
    // In these cases the short limit is a third of the long one, rounded down, and the subbands
    // are those that the long lines reach into, at 18 lines each: 269 lines give 89 and 15.
    EXPECT_THAT(limitsAt({44100, 1, 3, 32, 0, MPA_STEREO_MODE_NONE}), ElementsAre(15, 269, 89));
    EXPECT_THAT(limitsAt({24000, 2, 3, 64, 0, MPA_STEREO_MODE_STEREO}), ElementsAre(27, 470, 156));
    EXPECT_THAT(limitsAt({32000, 1, 3, 320, 0, MPA_STEREO_MODE_NONE}), ElementsAre(30, 535, 178));
}

TEST(MpaLayer3Encoder, SpendsNoMoreOnAGranuleThanItsLengthFieldCanState) {
    // Each granule has 5668 bits.
    const Pcm tone = sine(1000, 32000, 12 * kFrame);
    // The length field has 12 bits and ends at 4095. A greater length would not fit, and the
    // decoder would lose its place in the data, which the ratio would show.
    EXPECT_GT(snr(tone, throughCodec({32000, 1, 3, 320, 0, MPA_STEREO_MODE_NONE}, tone)), 50);
}

TEST(MpaLayer3Encoder, DividesTheWholeSpectrumIntoPartitionsAtEveryRate) {
    const auto model = std::make_unique<MaskingModel>();
    for (int rate = 0; rate < 6; ++rate) {
        // Rates 0 to 2 have id 0 and 3 to 5 have id 1, so rate 4 is id 1 with sampling index 1.
        mpaL3PsychoModelInit(*model, {.id = rate / 3, .layer = 3, .samplingIndex = rate % 3});
        for (const auto& [masking, lines] : {std::pair{&model->longBlocks, 576}, {&model->shortBlocks, 192}}) {
            const Partitions& partitions = masking->partitions;
            for (int partition = 0; partition < partitions.count(); ++partition)
                EXPECT_GT(partitions.lines(partition).width(), 0) << rate;
            // The last partition must end at the last line, or the top of the spectrum would be
            // missing from the masking.
            EXPECT_EQ(partitions.lines(partitions.count() - 1).end, lines) << rate;
        }
    }
}

TEST_F(DemandingChannel, HasItsNoiseShapedAfterItsThresholds) {
    // One band in three may have a hundred times the noise of the others.
    PerBand<float>& thresholds = channel.descriptor.thresholds;
    for (int band = 0; band < channel.bands->count; ++band)
        thresholds[band] = channel.bands->width(band) * (band % 3 == 0 ? 1e-6F : 1e-8F);
    const GranuleCoding& coding = quantize({0, 4095});

    for (int band = 9; band + 1 < channel.bands->count; ++band) { // The narrow bands have too much luck in them.
        // The step by which a decoder scales: a gain of 210 with no finer steps gives 1, and four
        // steps finer halve it.
        const double stepSize = std::exp2((coding.globalGain - 210 - stepsFiner(coding, band)) / 4.0);
        double noiseEnergy = 0;
        // Noise is the gap between the true magnitude and the decoded one, quantized to the power
        // of 4/3 times the step. The quantized lines are magnitudes, so the sign is dropped from
        // xr too.
        for (int line = channel.bands->starts[band]; line < channel.bands->starts[band + 1]; ++line)
            noiseEnergy +=
                std::pow(std::abs(channel.xr[line]) - std::pow(channel.quantized[line], 4.0 / 3) * stepSize, 2);
        // A scale factor is rounded down, which leaves its band up to three steps, or 4 dB, coarser than it was meant.
        EXPECT_THAT(10 * std::log10(noiseEnergy / thresholds[band]), testing::AllOf(testing::Gt(-3), testing::Lt(8)))
            << band;
    }
}

TEST_F(DemandingChannel, StaysWithinAnyLimitByGivingUpItsScaleFactorsLast) {
    const int scaleFactorBits = quantize({0, 4095}).part2Length;
    ASSERT_GT(scaleFactorBits, 40);
    // A lower limit makes the quantizer spend bits that the thresholds alone might not call for.
    EXPECT_THAT(quantize({3500, 4095}).part23Length, testing::AllOf(testing::Ge(3500), testing::Le(4095)));

    // The total includes the scale factors. A limit of just their size keeps them and leaves
    // nothing for the lines; one bit less and they are dropped.
    for (const int most : {1000, scaleFactorBits, scaleFactorBits - 1, 0}) {
        const GranuleCoding& coding = quantize({0, most});
        EXPECT_LE(coding.part23Length, most);
        EXPECT_EQ(coding.part2Length, most >= scaleFactorBits ? scaleFactorBits : 0) << most;
    }
}

TEST_F(DemandingChannel, HasItsThresholdsRaisedToMeetATarget) {
    const float before = channelPe(channel);
    // The entropy is already below this target, so the thresholds must stay as they are.
    mpaL3PerceptualEntropy({&channel, 1}, 2 * before, nullptr);
    EXPECT_EQ(channelPe(channel), before);

    // The targets have to fall, because the second starts from the thresholds that the first has
    // raised.
    for (const float target : {0.9F * before, 0.2F * before}) {
        mpaL3PerceptualEntropy({&channel, 1}, target, nullptr);
        measureBands(channel);
        EXPECT_NEAR(channelPe(channel), target, 0.15F * target);
    }
}

TEST_F(DemandingChannel, SurvivesHoursOfSavedBits) {
    BitBudget budget = startBudget(streamOf({44100, 1, 3, 320, 1, MPA_STEREO_MODE_NONE}), 535, 511);
    // So large a reservoir would overflow 32 bits if it were doubled once more or scaled up in a
    // sum. The granules must still get plenty of bits, and the reservoir must not grow.
    budget.reservoirBits = INT32_MAX / 2;
    for (int granule = 0; granule < 3; ++granule)
        EXPECT_GT(mpaL3EncodeGranule(budget, encoder->huffmanTables, encoder->granules[0]), 2000);
    EXPECT_LE(budget.reservoirBits, INT32_MAX / 2 + 1);
}

TEST(MpaPowThreeQuarters, TakesMagnitudesAndWarnsOfMisalignment) {
    alignas(16) const std::array<float, 4> src{16, -81, 0, 1.0F / 256};
    alignas(16) std::array<float, 4> dst{};
    EXPECT_EQ(mpaPowThreeQuarters(src.data(), dst.data(), 0), DSP_STATUS_BAD_SIZE);
    EXPECT_EQ(mpaPowThreeQuarters(src.data(), dst.data(), 1), DSP_STATUS_OK);
    // One float past a 16-byte boundary is misaligned, which earns a warning, but the three values
    // are still computed. With the single value from the call before, `dst` is complete.
    EXPECT_EQ(mpaPowThreeQuarters(&src[1], &dst[1], 3), DSP_STATUS_WARN_MISALIGNED);
    EXPECT_THAT(dst, ElementsAre(8, 27, 0, 1.0F / 64));
}

} // namespace vek::test
