// The conformance streams have neither intensity stereo nor mixed blocks at the low sampling frequencies, and no
// encoder at hand writes them. So frames are built here, and other decoders say what they hold.
#include "codecs/mpa/common/band_tables.h"
#include "codecs/mpa/decoder/joint_stereo.h"
#include "tests/codecs/mpa/decoder/layer3_frames.h"
#include "tests/codecs/mpa/decoder/test_decoder.h"
#include "tests/support/files.h"
#include "tests/support/peers.h"

#include <random>

namespace vek::test {
namespace {

/// Random granules of every block type.
class StreamMaker {
public:
    StreamMaker(uint32_t header, bool mixed) : _header(MpaFrameHeader::unpack(header)), _mixed(mixed) {}

    Bytes stream() {
        using enum mpa::BlockType;
        constexpr std::array kTypes{BLOCK_NORMAL, BLOCK_START, BLOCK_SHORT, BLOCK_SHORT, BLOCK_SHORT, BLOCK_STOP};
        std::vector<Bytes> frames;
        for (size_t granule = 0; granule < 120;) {
            std::vector<Layer3Channel> channels;
            for (int i = 0; i < _header.granules(); ++i, ++granule)
                for (const bool right : {false, true})
                    channels.push_back(channel(kTypes[granule % kTypes.size()], right));
            frames.push_back(layer3Frame(_header, channels));
        }
        return joined(frames);
    }

private:
    int below(int limit) { return static_cast<int>(_random() % limit); }

    /// The right channel ends at some band, in each window at another, and never in the last that has a scale factor.
    Layer3Channel channel(mpa::BlockType type, bool right) {
        const bool isShort = type == mpa::BLOCK_SHORT;
        Layer3Channel channel{std::vector<int>(mpa::kGranuleLines), type, isShort && _mixed};
        for (int& line : channel.lines)
            line = below(3) - 1;
        if (!right)
            return channel;

        if (isShort) {
            const auto& starts = mpa::kShortBandStarts[_header.rateIndex()];
            const bool nearlyEmpty = below(4) == 0;
            for (int window = 0; window < 3; ++window)
                for (int band = below(nearlyEmpty ? 4 : 12); band < mpa::kShortBands; ++band) {
                    const int width = starts[band + 1] - starts[band];
                    std::fill_n(&channel.lines[3 * starts[band] + window * width], width, 0);
                }
        } else {
            channel.lines.resize(mpa::kLongBandStarts[_header.rateIndex()][below(21)]);
        }
        channel.scalefacCompress = _header.id == 1 ? 13 : 2 * (3 * 36 + 3 * 6 + 3) + below(2);
        channel.scaleFactors.resize(!isShort ? 21 : !_mixed ? 36 : _header.id == 1 ? 35 : 33);
        // The position 7 is illegal, which the peer for mixed blocks does not heed in MPEG-2.
        for (int& position : channel.scaleFactors)
            position = below(_mixed ? 7 : 8);
        return channel;
    }

    MpaFrameHeader _header;
    bool _mixed;
    std::mt19937 _random;
};

} // namespace

TEST(MpaJointStereo, IntensityStereoAgreesWithOtherDecoders) {
    struct Case {
        uint32_t header;
        bool mixed;
    };
    // 44100, 22050, 24000, 11025, 12000 and 8000 Hz, with and without middle/side.
    const Case cases[] = {{0xFFFBE050, false}, {0xFFFBE070, true},  {0xFFF3E070, false},
                          {0xFFF3E050, true},  {0xFFF3E450, false}, {0xFFE3E050, false},
                          {0xFFE3E470, false}, {0xFFE3E870, false}, {0xFFE3E870, true}};
    const TempFolder folder;
    for (const auto& [header, mixed] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << header << (mixed ? " mixed" : ""));
        const Bytes stream = StreamMaker(header, mixed).stream();
        writeBytes(folder / "in.mp3", stream);
        if (mixed)
            mustRun("ffmpeg -y -v error -i", folder / "in.mp3", "-f s16le", folder / "out");
        else
            mustRun("mpg123 -q -O", folder / "out", folder / "in.mp3");
        const Pcm expected = readPcm(folder / "out"), decoded = joined(TestDecoder().decodeFrames(stream));
        EXPECT_GT(rms(expected), 100);
        EXPECT_EQ(decoded.size(), expected.size());
        EXPECT_LE(largestDifference(expected, decoded), 1);
    }
}

// Decoders differ on this. Here the right channel has a line in band 11 of window 0, and another in band 12 of
// window 1.
TEST(MpaJointStereo, TheTopBandOfEachWindowFollowsTheBandBelowOrElseTakesPositionZero) {
    using namespace mpa::decoder;
    const auto header = MpaFrameHeader::unpack(0xFFFBE050);
    const auto& starts = bandLayout(header, BlockKind::Short).starts;
    GranuleInfo info{};
    info.blockType = mpa::BLOCK_SHORT;
    ScaleFactors positions{};
    std::fill_n(positions.shortBands.begin(), 36, 3);
    Spectrum left{{}, mpa::kGranuleLines}, right{{}, mpa::kGranuleLines};
    left.lines.fill(8);
    right.lines[starts[33]] = right.lines[starts[37]] = 1;

    mpaL3DecodeStereo(header, info, positions, left, right);
    const auto topOf = [&](int window) {
        return std::pair(left.lines[starts[36 + window]], right.lines[starts[36 + window]]);
    };
    EXPECT_EQ(topOf(0), std::pair(0.0F, 8.0F));
    EXPECT_EQ(topOf(1), std::pair(8.0F, 1.0F));
    EXPECT_EQ(topOf(2), std::pair(4.0F, 4.0F));
}

} // namespace vek::test
