// The extension's frames are built here bit by bit, from tables that are written out afresh.
#include "codecs/mpa/common/crc.h"
#include "codecs/mpa/decoder/layer2.h"
#include "tests/codecs/mpa/decoder/test_decoder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numbers>
#include <numeric>

namespace vek::test {
namespace {

using testing::FloatNear;
using testing::Pointwise;

/// Free format at 48000 Hz, so that a frame may have any length.
constexpr uint32_t kStereo = 0xFFFD0400, kMono = 0xFFFD04C0;
// A channel with samples in full has 11 x 4 + 12 x 3 + 4 x 2 = 88 bits of allocation codes for
// these subbands.
constexpr int kSblimit = 27;

/// A scale factor of 1, with which a step of the 16-bit codes used here is worth 1 (and 1/65535).
constexpr int kUnity = 3;

struct Field {
    int value, bits;
};

/// One subband of one channel.
struct Channel {
    std::vector<double> samples; ///< Repeated over the frame. Without any, the channel borrows them.
    int scaleFactor = kUnity;
};

/// All subbands but one are silent.
struct Frame {
    uint32_t header = kStereo;
    int centre = 0, surround = 0, procedure = MPA_DEMATRIX_NONE;
    std::vector<Field> status; ///< From tc_sbgr_select on.
    std::vector<Channel> base, extension;
    std::vector<Field> predictors = {};
    std::vector<int> lfe = {}; ///< Repeated over the frame.
    int subband = 0;
    int crcError = 0;
};

// Gathers a frame as a list of fields and packs it only at the end, since the extension's CRC
// stands ahead of most of the bits it covers. `bytes` appends to the list, so a writer serves for
// one call.
class FrameWriter {
public:
    explicit FrameWriter(Frame frame) : _frame(std::move(frame)) {}

    Bytes bytes() {
        put(static_cast<int>(_frame.header), 32);
        putAllocation(_frame.base, false);
        putScaleFactors(_frame.base);
        putSamples(_frame.base, {});

        const size_t start = _fields.size();
        // Bits 14-13 hold the centre, 12-11 the surround, 10 the LFE flag and 8-7 the procedure.
        // Centre 1, surround 2 and procedure 2 give 0x3100.
        put(_frame.centre << 13 | _frame.surround << 11 | !_frame.lfe.empty() << 10 | _frame.procedure << 7, 16);
        _fields.insert(_fields.end(), _frame.status.begin(), _frame.status.end());
        put(15, _frame.lfe.empty() ? 0 : 4);
        putAllocation(_frame.extension, _frame.centre == MPA_CENTRE_LIMITED);
        // The CRC runs from the 16-bit header through the scale factor selection, and is put in
        // right behind that header. These fields are packed apart, from bit 0, because in the
        // frame they need not begin on a byte.
        const auto [covered, bits] = pack(std::span(_fields).subspan(start));
        const int crc = mpaCrcUpdateBits(kMpaCrcStart, BitReader(covered), bits) ^ _frame.crcError;
        _fields.insert(_fields.begin() + static_cast<ptrdiff_t>(start) + 1, {crc, 16});

        _fields.insert(_fields.end(), _frame.predictors.begin(), _frame.predictors.end());
        put(kUnity, _frame.lfe.empty() ? 0 : 6);
        putScaleFactors(_frame.extension);
        putSamples(_frame.extension, _frame.lfe);
        return pack(_fields).first;
    }

private:
    static std::pair<Bytes, size_t> pack(std::span<const Field> fields) {
        Bytes bytes(4 * fields.size());
        BitWriter writer(bytes);
        for (const auto& [value, bits] : fields)
            writer.write(value, bits);
        const size_t bits = writer.position();
        writer.flush();
        bytes.resize((bits + 7) / 8);
        return {bytes, bits};
    }

    void put(int value, int bits) { _fields.push_back({value, bits}); }

    /// The highest allocation code means 16 bits in every subband. One scale factor serves the whole frame.
    void putAllocation(const std::vector<Channel>& channels, bool limitedCentre) {
        // Codes go subband by subband and, within each, channel by channel. A channel without
        // samples has none, nor has a limited centre, the first extension channel, from subband 12
        // up.
        for (int subband = 0; subband < kSblimit; ++subband)
            for (const Channel& channel : channels)
                if (!channel.samples.empty() && !(limitedCentre && &channel == channels.data() && subband >= 12))
                    put(subband == _frame.subband ? -1 : 0, subband < 11 ? 4 : subband < 23 ? 3 : 2);
        // Code 2 sends one scale factor for all three parts of the frame. Channels that borrow
        // samples need it too, as they scale them by a factor of their own.
        for (size_t i = 0; i < channels.size(); ++i)
            put(2, 2);
    }

    void putScaleFactors(const std::vector<Channel>& channels) {
        for (const Channel& channel : channels)
            put(channel.scaleFactor, 6);
    }

    void putSamples(const std::vector<Channel>& channels, const std::vector<int>& lfe) {
        for (size_t granule = 0; granule < 12; ++granule) {
            if (!lfe.empty())
                put(32767 + lfe[granule % lfe.size()], 16);
            // The offset keeps codes from going negative: 0 is sent as 32767 and -5000 as 27767.
            // The check for samples in the loop's condition also keeps the modulo from dividing by
            // zero.
            for (const Channel& channel : channels)
                for (size_t slot = 3 * granule; slot < 3 * granule + 3 && !channel.samples.empty(); ++slot)
                    put(32767 + static_cast<int>(std::lround(channel.samples[slot % channel.samples.size()])), 16);
        }
    }

    Frame _frame;
    std::vector<Field> _fields;
};

/// The frames, and a header to end the last.
Bytes streamOf(const std::vector<Frame>& frames) {
    std::vector<Bytes> parts;
    for (const Frame& frame : frames)
        parts.push_back(FrameWriter(frame).bytes());
    // A free format frame is as long as the way to the next header, so the last would have no end
    // without this one. It is copied from the first frame, so there must be one.
    parts.emplace_back(parts[0].begin(), parts[0].begin() + mpa::kHeaderBytes);
    return joined(parts);
}

/// Decodes up to the subband samples, where no limit on the channels holds.
class Reconstruction {
public:
    /// The sample of each channel in one time slot.
    std::vector<float> of(const Frame& frame, int slot = 35) {
        EXPECT_TRUE(mpaL2DecodeFrame(*_state, MpaFrameHeader::unpack(frame.header), FrameWriter(frame).bytes()));
        std::vector<float> samples(_state->extension.slots());
        for (size_t channel = 0; channel < samples.size(); ++channel)
            samples[channel] = _state->subbandSamples[channel][slot * mpa::kSubbands + frame.subband];
        return samples;
    }

private:
    // Kept from call to call, so that prediction can reach into the frame before. A test that
    // wants no past makes a new Reconstruction.
    std::unique_ptr<mpa::decoder::Layer2State> _state = std::make_unique<mpa::decoder::Layer2State>();
};

auto near(const std::vector<float>& expected, float tolerance = 0.1F) {
    return Pointwise(FloatNear(tolerance), expected);
}

// The three flags stand for one allocation for all subband groups, for crosstalk and for
// prediction, in that order. With only the first set, a single allocation follows.
std::vector<Field> commonAllocation(int tcAllocation, int bits) {
    return {{0b100, 3}, {tcAllocation, bits}};
}

std::vector<Channel> constant(const std::vector<double>& values) {
    std::vector<Channel> channels;
    for (const double value : values)
        channels.push_back({{value}});
    return channels;
}

/// Channels go by letters: L, R, C, S for a single surround channel, and l and r for two.
struct Layout {
    // `carried[tc]` lists what the extension sends under allocation `tc`; the rest must be
    // recovered from the base pair. `channels` gives the order of the output.
    std::string channels;
    int centre, surround, tcBits;
    std::vector<std::string> carried;
};

/// Mixes the channels as an encoder would.
Frame matrixed(const Layout& layout, int procedure, int tc, std::map<char, double> in) {
    const double norm = procedure == 1 ? 1 / (1.5 + std::sqrt(0.5)) : 1 / (1 + std::numbers::sqrt2);
    // Under procedure 0 an L of 9000 becomes 3728, a C of 3100 becomes 908 and an S of 1700
    // becomes 498, so the left base channel is 5134. `in` is a copy, so the caller's values stay
    // as they were.
    for (auto& [name, value] : in)
        value *= name == 'L' || name == 'R' ? norm : name == 'C' || procedure != 1 ? norm * std::sqrt(0.5) : norm / 2;
    // When L and R are sent beside a single surround channel, the base pair must yield C and S.
    // With S taken from the left and added to the right, C - S and C + S remain; in equal phase
    // both would be C + S, and nothing could part them.
    const bool opposed = layout.centre && (procedure == 2 || (layout.surround == 1 && tc == 5));
    const double mono = in['S'] + (in['l'] + in['r']) / 2;
    Frame frame{kStereo,
                layout.centre,
                layout.surround,
                procedure,
                commonAllocation(tc, layout.tcBits),
                constant({in['L'] + in['C'] + (opposed ? -mono : in['S'] + in['l']),
                          in['R'] + in['C'] + (opposed ? mono : in['S'] + in['r'])}),
                {}};
    for (const char name : layout.carried[tc])
        frame.extension.push_back({{in[name]}});
    return frame;
}

/// At a frequency in cycles a sample.
double lfeFilterGain(double cycles) {
    // Phase is counted from 239.5, midway between taps 0 and 479. About that point the sine terms
    // of a symmetric filter cancel, so the cosines alone give the gain.
    double sum = 0;
    for (int tap = 0; tap < mpa::kLfeFilterTaps; ++tap)
        sum += mpa::kLfeFilter[tap] * std::cos(2 * std::numbers::pi * cycles * (tap - 239.5));
    return std::abs(sum);
}

} // namespace

TEST(MpaMultichannel, UndoesEveryMatrixWhateverTheTransmissionChannelsCarry) {
    const Layout layouts[] = {
        {"LRClr", 1, 2, 3, {"Clr", "Llr", "Rlr", "CLr", "ClR", "CLR", "RLr", "LlR"}},
        {"LRCS", 1, 1, 3, {"CS", "LS", "RS", "CL", "CR", "LR"}},
        {"LRlr", 0, 2, 2, {"lr", "Lr", "lR", "LR"}},
        {"LRC", 1, 0, 2, {"C", "L", "R"}},
        {"LRS", 0, 1, 2, {"S", "L", "R"}},
    };
    const std::map<char, double> original{{'L', 9000}, {'R', -5000}, {'C', 3100},
                                          {'S', 1700}, {'l', -7300}, {'r', 2300}};
    for (const Layout& layout : layouts) {
        for (int procedure = 0; procedure < 3; ++procedure) {
            for (int tc = 0; tc < std::ssize(layout.carried); ++tc) {
                std::map<char, double> channels;
                std::vector<float> expected;
                for (const char name : layout.channels)
                    expected.push_back(static_cast<float>(channels[name] = original.at(name)));
                if (procedure == 2 && layout.carried[tc] == "CLR") // Only their mean is left of the surround channels.
                    expected[3] = expected[4] = (expected[3] + expected[4]) / 2;
                // Samples are sent as whole steps, each off by up to 0.5. Under procedure 1 with
                // L, l and R carried, C comes from the left sum, and r from the right one less R
                // and C. Five errors then add up to 2.5, times 4.41 for a surround channel: about
                // 11, hence the tolerance of 12.
                EXPECT_THAT(Reconstruction().of(matrixed(layout, procedure, tc, channels)), near(expected, 12))
                    << layout.channels << ", procedure " << procedure << ", tc " << tc;
            }
        }
    }
}

TEST(MpaMultichannel, LeavesASecondProgrammeAndUnmatrixedChannelsAsTheyAre) {
    Frame frame{kStereo, 1, 3, MPA_DEMATRIX_NONE, commonAllocation(1, 2), constant({100, 200}), constant({10, 20, 30})};
    EXPECT_THAT(Reconstruction().of(frame), near({100, 200, 10, 20, 30}));
    // Allocation 1 sends L as 10, so C is 100 - 10 = 90 and R is 200 - 90 = 110, each then scaled
    // back up. The second programme, 20 and 30, has no part in the matrix.
    frame.procedure = MPA_DEMATRIX_PLAIN;
    EXPECT_THAT(Reconstruction().of(frame), near({10 * 2.4142, 110 * 2.4142, 90 * 3.4142, 20, 30}));
}

TEST(MpaMultichannel, TakesEachSubbandsAllocationFromItsGroup) {
    for (const auto& [subband, group] : {std::pair{7, 7}, {9, 8}, {10, 9}, {11, 9}, {15, 10}, {16, 11}, {26, 11}}) {
        Frame frame{kStereo,       subband < 12 ? 3 : 1, 0, MPA_DEMATRIX_PLAIN, {{0, 3}}, constant({100, 200}),
                    constant({10})};
        frame.subband = subband;
        // Only the group under test says allocation 2, which sends R: C is 200 - 10 = 190 and L is
        // 100 - 190 = -90. Read from another group, the 10 would be C, and L would be +90.
        for (int i = 0; i < 12; ++i)
            frame.status.push_back({i == group ? 2 : 0, 2});
        EXPECT_THAT(Reconstruction().of(frame), near({-90 * 2.4142, 10 * 2.4142, 190 * 3.4142})) << subband;
    }
}

TEST(MpaMultichannel, CrosstalkCopiesSamplesUnderTheChannelsOwnScaleFactor) {
    struct Case {
        int centre, surround, tc, fromRight, mode;
        std::string sources; ///< The slot that each extension channel has its samples from.
    };
    // `fromRight` picks the side for C and S. A channel that belongs to one side keeps to it: in
    // the case "20" the extension carries C and L, and L copies slot 0 although the bit is set.
    const Case cases[] = {
        {1, 2, 0, 0, 1, "231"},  {1, 2, 0, 0, 2, "204"},  {1, 2, 0, 1, 3, "134"},    {1, 2, 0, 0, 4, "201"},
        {1, 2, 7, 1, 5, "031"},  {1, 2, 6, 0, 6, "104"},  {1, 2, 0, 0, 7, "001"},    {1, 2, 0, 0, 8, "233"},
        {1, 2, 0, 0, 9, "224"},  {1, 2, 0, 0, 10, "232"}, {1, 2, 0, 0, 11, "221"},   {1, 2, 0, 0, 12, "202"},
        {1, 2, 2, 0, 13, "133"}, {1, 2, 0, 0, 14, "222"}, {1, 1, 3, 1, 1, "20"},     {1, 1, 0, 1, 1, "21"},
        {1, 1, 5, 1, 3, "01"},   {1, 1, 2, 0, 2, "13"},   {1, 1, 0, 0, 4, "22"},     {0, 2, 0, 1, 3, "01"},
        {1, 0, 1, 1, 1, "0"},    {0, 1, 0, 1, 1, "1"},    {1, 3, 2, 0, 0b11, "133"},
    };
    for (const Case& c : cases) {
        const int tcBits = c.centre && c.surround % 3 ? 3 : 2;
        // One, two or three extension channels take 1, 3 or 4 bits of mode. A second programme
        // makes it 2 bits, and the last case sets both: slot 2 copies slot 1 and slot 4 copies
        // slot 3.
        const int modeBits = c.surround == 3 ? 2 : std::array{1, 3, 4}[c.sources.size() - 1];
        Frame frame{kStereo,
                    c.centre,
                    c.surround,
                    MPA_DEMATRIX_NONE,
                    {{0b110, 3}, {c.tc, tcBits}, {c.fromRight, 1}},
                    {{{100}, kUnity - 3}, {{200}}},
                    {}};
        frame.status.insert(frame.status.end(), 12, {c.mode, modeBits});
        // L0 sends 100 under a factor that doubles it. A copy must start from that 100 and not
        // from the 200 that is played.
        std::vector<float> expected{200, 200};
        for (const char digit : c.sources) {
            // Slot n sends 100 x (n + 1). In "204" slot 2 plays its own 300 / 2 = 150, slot 3
            // borrows from slot 0 and plays 100 / 4 = 25, and slot 4 plays its own 500 / 2 = 250.
            const size_t source = digit - '0';
            const double sample = 100.0 * static_cast<double>(source + 1);
            const bool own = source == expected.size();
            frame.extension.push_back(own ? Channel{{sample}, kUnity + 3} : Channel{{}, kUnity + 6});
            expected.push_back(static_cast<float>(sample / (own ? 2 : 4)));
        }
        EXPECT_THAT(Reconstruction().of(frame), near(expected)) << c.sources << ", mode " << c.mode;
    }
}

TEST(MpaMultichannel, PredictsFromThePairAcrossFrames) {
    std::vector<double> ramp(36);
    std::iota(ramp.begin(), ramp.end(), 100);
    // In mode 9 T3 is a copy of T2, so T4 alone is predicted: by three coefficients from L0 and one from R0.
    Frame frame{
        kStereo, 1, 2, MPA_DEMATRIX_NONE, {{0b111, 3}, {0, 3}, {0, 1}}, {{ramp}, {{64}}}, {{{1}}, {}, {{1000}}}};
    frame.status.insert(frame.status.end(), 12, {9, 4});
    // Eight groups have a prediction flag. Group 0 is on with 3 and 1 coefficients, group 1 is on
    // with none from either base channel, and the last six are off.
    frame.status.insert(frame.status.end(), {{1, 1}, {3, 2}, {1, 2}, {1, 1}, {0, 2}, {0, 2}, {0, 6}});
    // Each set of coefficients opens with a delay, here 7 slots and then 0. A coefficient is (code
    // - 127) / 32, so L0 has 1, 0 and -0.5, and R0 has 0.25, which adds 64 / 4 = 16.
    frame.predictors = {{7, 3}, {127 + 32, 8}, {127, 8}, {127 - 16, 8}, {0, 3}, {127 + 8, 8}};

    Reconstruction reconstruction;
    // The first frame has no past, so only R0 adds to it. In the second, slot 0 reaches back 7 and
    // 9 slots, to the 129 and 127 near the end of the frame before. Slot 20 of the third finds 113
    // and 111 in its own frame.
    EXPECT_THAT(reconstruction.of(frame, 0), near({100, 64, 1, 1, 1000 + 16}));
    EXPECT_THAT(reconstruction.of(frame, 0), near({100, 64, 1, 1, 1000 + 129 - 127 / 2.0 + 16}));
    EXPECT_THAT(reconstruction.of(frame, 20), near({120, 64, 1, 1, 1000 + 113 - 111 / 2.0 + 16}));
}

TEST(MpaMultichannel, DropsAnExtensionThatFailsItsCrcUsesAReservedModeOrIsCutShort) {
    const Frame good{kStereo, 0, 2, MPA_DEMATRIX_PLAIN, commonAllocation(0, 2), constant({100, 200}), constant({1, 2})};
    Frame wrongCrc = good, reserved = good, cutShort = good;
    wrongCrc.crcError = 1;
    reserved.status = {{0b110, 3}, {0, 3}};
    reserved.status.insert(reserved.status.end(), 12, {5, 3});
    // Group 0 announces 3 coefficients for both channels from both base channels, which is 4 x (3
    // + 3 x 8) = 108 bits. The frame lacks them, so reading it runs past the end.
    cutShort.status = {{0b101, 3}, {0, 2}, {1, 1}, {0xFF, 8}, {0, 7}}; // Predictors that are announced and left out.
    for (const Frame& frame : {wrongCrc, reserved, cutShort})
        EXPECT_THAT(Reconstruction().of(frame), near({100, 200}));
}

TEST(MpaMultichannel, AFrameOfMoreThanTwoChannelsIsUsedUpAndTheNextIsJudgedByItself) {
    Frame surround{kStereo, 1, 2, MPA_DEMATRIX_PLAIN, commonAllocation(0, 3), constant({1, 2}), constant({3, 4, 5})};
    surround.lfe = {6};
    Frame stereo = surround;
    stereo.crcError = 1;
    const Bytes stream = streamOf({surround, stereo});

    TestDecoder decoder;
    const auto refusal = decoder.decodeFrame(stream);
    EXPECT_EQ(refusal.status, MPA_STATUS_TOO_MANY_SAMPLES);
    // A refused frame still reports its length, so that the caller can go on behind it.
    EXPECT_EQ(refusal.used, FrameWriter(surround).bytes().size());
    EXPECT_EQ(decoder.channelInfo(), std::pair(6, 0x56));
    EXPECT_EQ(decoder.decodeFrame(std::span(stream).subspan(refusal.used)).status, MPA_STATUS_OK);
    EXPECT_EQ(decoder.channelInfo(), std::pair(2, 2));
}

TEST(MpaMultichannel, ASingleBaseChannelPlaysWithOneMore) {
    const Frame frame{kMono, 0, 1, MPA_DEMATRIX_NONE, commonAllocation(0, 2), constant({1000}), constant({-3000})};
    TestDecoder decoder;
    const Pcm pcm = decoder.decodeFrames(streamOf({frame})).at(0);
    EXPECT_EQ(decoder.channelInfo(), std::pair(2, 0x0C));
    // A constant in subband 0 plays as a constant level once the filter bank has settled, so the
    // last pair of the frame is compared.
    EXPECT_THAT(Pcm(pcm.end() - 2, pcm.end()), testing::ElementsAre(1000, -3000));
}

TEST(MpaMultichannel, BringsTheLfeToTheFullRateEitherWay) {
    Frame frame{kMono, 0, 0, MPA_DEMATRIX_PLAIN, {{0, 3}}, constant({1000}), {}};
    // Four LFE samples make a period, so the 12 of a frame hold three and the tone runs on
    // unbroken. Each lasts 1152 / 12 = 96 output samples, which makes the period 384.
    frame.lfe = {0, 20000, 0, -20000};
    const Bytes stream = streamOf({frame, frame, frame});

    TestDecoder decoder;
    const auto frames = decoder.decodeFrames(stream);
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(decoder.channelInfo(), std::pair(2, 0x44));
    // This is 1000 x (1 + sqrt(2)): the matrix's attenuation is made up for even without an
    // extension channel.
    EXPECT_EQ(frames[2][0], 2414);
    // A tone at a quarter of the LFE's rate, and what the filter leaves of its first image, 240.5 samples late.
    const Pcm lfe = channelOf(joined<int16_t>({frames[1], frames[2]}), 1, 2);
    Pcm expected(lfe.size());
    for (int i = 0; i < std::ssize(expected); ++i) {
        // With 95 zeros after each LFE sample, the tone keeps 1/96 of its level. Its image at 1/96
        // - 1/384 = 3/384 is upside down, hence the minus below. The next, at 5/384, lies beyond
        // 1/96, where the filter is already more than 51 dB down.
        const auto tone = [i](double cycles) {
            return 20000.0 / 96 * lfeFilterGain(cycles) * std::sin(2 * std::numbers::pi * cycles * (i - 240.5));
        };
        expected[i] = static_cast<int16_t>(std::lround(tone(1.0 / 384) - tone(3.0 / 384)));
    }
    EXPECT_GT(snr(expected, lfe), 45);

    Pcm spikes(1152);
    for (size_t i = 0; i < 12; ++i)
        spikes[96 * i] = static_cast<int16_t>(frame.lfe[i % 4]);
    EXPECT_EQ(channelOf(TestDecoder(MPA_LFE_ZERO_INSERTION).decodeFrames(stream).at(0), 1, 2), spikes);
}

TEST(MpaMultichannel, TheLfeFilterHasItsScaleAndItsStopBand) {
    EXPECT_NEAR(mpa::kLfeFilter[239], 0.1141468, 1e-5);
    EXPECT_NEAR(mpa::kLfeFilter[0], 0.00075, 1e-5);
    EXPECT_NEAR(lfeFilterGain(0), 9.8027, 1e-4);
    // 1/96 is the LFE's own sample rate, and 1/192 is half of it, the highest tone it can hold.
    EXPECT_NEAR(decibels(lfeFilterGain(1.0 / 192) / lfeFilterGain(0)), -3.4, 0.05);
    EXPECT_LT(decibels(lfeFilterGain(1.0 / 96) / lfeFilterGain(0)), -51);
}

} // namespace vek::test
