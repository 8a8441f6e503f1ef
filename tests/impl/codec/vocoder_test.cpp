/*
 * Drives the vocoder facade through its type table, its encoders and decoders, and some rules of
 * single codecs. The helper process() makes one call on a vocoder and returns what was consumed
 * and produced, so that tests can compare byte counts and audio. The EveryVocoder tests run for
 * each type that the facade lists; the tests after them pin down the law, frame lengths and
 * silence of particular codecs. State lives in the vocoder object, so a test makes a new one for a
 * fresh start and keeps one to carry state across calls.
 */
#include "codecs/speech/g729/decoder.h"
#include "tests/support/files.h"
#include "tests/support/peers.h"

#include <vek/codec.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

using namespace codec;

Bytes bytesOf(const qo::ByteArray& array) {
    return {array.bytes().begin(), array.bytes().end()};
}

TEST(VocoderTable, DescribesEachCodecInTheOrderOfTheList) {
    const struct {
        unsigned type;
        const char* alias;
        // At 16 bits mono and 8000 Hz, 480 bytes are 240 samples or 30 ms, and 320 bytes are 20
        // ms. The last two rows are 20 ms as well, at their higher rates.
        unsigned rate, frameBytes, packetPcmBytes;
        Bytes silence;
    } rows[] = {{1, "g711u", 8000, 1, 480, {0xFF}},
                {2, "g711a", 8000, 1, 480, {0xD5}},
                {20, "k8k", 8000, 24, 480, Bytes(24)},
                {10, "k8k2", 8000, 10, 320, {0x78, 0xFE, 0xEC, 0xC6, 0x49, 0xAA, 0xD4, 0x22, 0x4F, 0xD6}},
                {80, "k16k", 16000, 121, 640, {0}},
                {81, "k32k", 32000, 121, 1280, {0}}};
    const auto types = IVocoder::Enum();
    ASSERT_EQ(types.size(), std::size(rows));
    for (unsigned i = 0; i < types.size(); ++i) {
        const VocoderInfo info = IVocoder::info(types[i]);
        EXPECT_TRUE(IVocoder::exists(types[i]));
        EXPECT_EQ(info.type, rows[i].type);
        EXPECT_EQ(info.alias, rows[i].alias);
        EXPECT_EQ(info.format, (Format{rows[i].rate, 16, 1}));
        EXPECT_EQ(info.frameBytes, rows[i].frameBytes);
        EXPECT_EQ(info.packetPcmBytes(), rows[i].packetPcmBytes);
        EXPECT_EQ(bytesOf(IVocoder::silentFrame(types[i])), rows[i].silence);
    }
}

TEST(VocoderTable, KnowsNoOtherType) {
    for (const VocoderType type : {VOCODER_TYPE_NULL, VocoderType{3}, VocoderType{0xFFFFFFFF}}) {
        EXPECT_FALSE(IVocoder::exists(type) || IVocoder::New(type, true) || IVocoder::New(type, false));
        EXPECT_FALSE(IVocoder::info(type).format.valid());
        EXPECT_TRUE(IVocoder::silentFrame(type).empty());
    }
}

struct Processed {
    unsigned consumed;
    Bytes output;
};

/// Both buffers are misaligned and end where their allocations do. No input stands for lost frames.
Processed process(IVocoder& vocoder, const std::optional<Bytes>& input, size_t room) {
    // An empty input still gets a pointer that is not null, just past the spare byte, with a
    // length of 0. Only the pointer tells it apart from lost input, which has the same length.
    Bytes in(1);
    if (input)
        in.insert(in.end(), input->begin(), input->end());
    Bytes out(1 + room);
    const auto [consumed, produced] =
        vocoder.process(input ? in.data() + 1 : nullptr, in.size() - 1, out.data() + 1, room);
    return {consumed, Bytes(out.begin() + 1, out.begin() + 1 + produced)};
}

class EveryVocoder : public testing::TestWithParam<VocoderType> {
protected:
    static constexpr size_t kAmple = 1 << 16;

    const VocoderInfo info = IVocoder::info(GetParam());
    const size_t pcmFrame = info.framePcmBytes();
    // The 0.6 s are a whole number of 10, 20 or 30 ms frames, so slicing by pcmFrame leaves no
    // remainder: 9600 bytes at 8000 Hz are 60 frames of 160 or 20 of 480.
    const Bytes tone = toBytes(sine(400, info.format.sampleRate, info.format.sampleRate * 3 / 5));

    static auto encoder() { return IVocoder::New(GetParam(), true); }
    static auto decoder() { return IVocoder::New(GetParam(), false); }
};

TEST_P(EveryVocoder, CarriesAToneTheSameInOneCallOrMany) {
    const Bytes frames = process(*encoder(), tone, kAmple).output;
    const Bytes heard = process(*decoder(), frames, kAmple).output;
    ASSERT_EQ(heard.size(), tone.size());
    const Pcm settled = toPcm(std::span(heard).last(heard.size() / 2));
    EXPECT_NEAR(decibels(amplitudeAt(settled, 400, info.format.sampleRate) / 10000), 0, 3);

    const auto sender = encoder();
    const auto receiver = decoder();
    EXPECT_TRUE(sender->isEncoder() && !receiver->isEncoder());
    EXPECT_EQ(receiver->info().type, GetParam());
    // One sender and one receiver carry their state from frame to frame, as a single long call
    // does. Each call gets room for exactly one frame, so an exact fit must be accepted.
    for (size_t at = 0; at < tone.size(); at += pcmFrame) {
        const Bytes frame = process(*sender, Bytes(&tone[at], &tone[at] + pcmFrame), info.frameBytes).output;
        ASSERT_EQ(process(*receiver, frame, pcmFrame).output, Bytes(&heard[at], &heard[at] + pcmFrame)) << at;
    }
}

TEST_P(EveryVocoder, StopsAtTheFirstFrameThatDoesNotFit) {
    const auto [consumed, two] = process(*encoder(), Bytes(3 * pcmFrame - 1), kAmple);
    EXPECT_EQ(consumed, 2 * pcmFrame);
    const size_t frame = two.size() / 2;
    // PCM whose encoded frame does not fit must stay unconsumed. A G.711 frame is one byte, so
    // here the room is 1 byte and one sample of 2 bytes is taken.
    EXPECT_EQ(process(*encoder(), tone, 2 * frame - 1).consumed, pcmFrame);

    EXPECT_EQ(process(*decoder(), Bytes(two.begin(), two.end() - 1), kAmple).consumed, frame);
    EXPECT_EQ(process(*decoder(), two, 2 * pcmFrame - 1).output.size(), pcmFrame);
    EXPECT_EQ(process(*decoder(), Bytes(), kAmple).output.size(), 0U) << "no input is not lost input";
}

TEST_P(EveryVocoder, FillsTheRoomWithWholeFramesWhenInputIsLost) {
    const auto [consumed, concealed] = process(*decoder(), std::nullopt, pcmFrame * 5 / 2);
    EXPECT_EQ(consumed, 0U);
    EXPECT_EQ(concealed.size(), 2 * pcmFrame);
}

TEST_P(EveryVocoder, DecodesARunOfItsSilentFrameToNearSilence) {
    const auto levelsOfASecond = [&](IVocoder& receiver) {
        std::vector<double> levels(info.format.sampleRate / info.frameSamples);
        for (double& level : levels) {
            const Bytes heard = process(receiver, bytesOf(receiver.silentFrame()), 2 * pcmFrame).output;
            EXPECT_EQ(heard.size(), pcmFrame);
            level = rms(toPcm(heard));
        }
        return levels;
    };
    const auto receiver = decoder();
    const std::vector<double> atTheStart = levelsOfASecond(*receiver);
    // The limit cannot be lower: the A-law silence byte 0xD5 decodes to a constant 8, whose RMS is
    // 8.
    EXPECT_LE(*std::max_element(atTheStart.begin(), atTheStart.end()), 8);

    // The same receiver first hears the tone. After it only the last frame of the second has to be
    // quiet, since earlier ones may still ring out.
    process(*receiver, process(*encoder(), tone, kAmple).output, kAmple);
    EXPECT_LE(levelsOfASecond(*receiver).back(), 8) << "after a sound";
}

const auto kTypes = IVocoder::Enum();
INSTANTIATE_TEST_SUITE_P(, EveryVocoder, testing::ValuesIn(kTypes.begin(), kTypes.end()),
                         [](const auto& test) { return IVocoder::info(test.param).alias.str(); });

TEST(Vocoder, G711FollowsTheLawOfItsType) {
    EXPECT_EQ(toPcm(process(*IVocoder::New(VOCODER_TYPE_G711_ULAW, false), Bytes{0xFF, 0}, 4).output),
              (Pcm{0, -32124}));
    // A-law has no code for zero; these two are its quietest values, one on each side.
    EXPECT_EQ(toPcm(process(*IVocoder::New(VOCODER_TYPE_G711_ALAW, false), Bytes{0xD5, 0x55}, 4).output), (Pcm{8, -8}));
}

TEST(Vocoder, G729SilentFrameIsSilenceForADecoderThatPlaysEveryFrameAsSpeech) {
    SKIP_WITHOUT_STANDARDS();
    const qo::ByteArray silent = IVocoder::silentFrame(VOCODER_TYPE_G729);
    ASSERT_EQ(silent.size(), 10U);
    EXPECT_FALSE(g729::unpackFrame(silent.data(), G729_FRAME_8K).parityError);

    constexpr size_t kSecond = 8000;
    const Pcm speech = standardsAudio("speech_8k.wav");
    Bytes frames =
        process(*IVocoder::New(VOCODER_TYPE_G729, true), toBytes(PcmView(speech).first(kSecond)), 1000).output;
    for (int pause = 0; pause < 1000; ++pause)
        frames.insert(frames.end(), silent.bytes().begin(), silent.bytes().end());

    // The engine on its own, without the rule by which the facade conceals ten zero bytes.
    const auto engine = makeG729DecoderState();
    // 1000 bytes of speech and 10000 of silence are 1100 frames, or 88000 samples at 80 a frame.
    Pcm ours(frames.size() / silent.size() * g729::kFrameSamples);
    for (size_t frame = 0; frame < frames.size() / silent.size(); ++frame)
        g729DecodeFrame(&frames[frame * silent.size()], engine.get(), G729_FRAME_8K,
                        &ours[frame * g729::kFrameSamples]);

    const Pcm theirs = decodedByFfmpegG729(frames);
    ASSERT_EQ(theirs.size(), ours.size());
    // If ffmpeg misread the frames, its quiet pause would prove nothing, so its speech has to
    // match ours first.
    EXPECT_GE(snr(PcmView(ours).first(kSecond), PcmView(theirs).first(kSecond)), 30) << "ffmpeg hears the speech";

    for (const auto& [decoder, pcm] : {std::pair{"vek", PcmView(ours)}, {"ffmpeg", PcmView(theirs)}}) {
        const PcmView pause = pcm.subspan(kSecond + kSecond / 10);
        double loudest = 0;
        for (size_t at = 0; at < pause.size(); at += g729::kFrameSamples)
            loudest = std::max(loudest, rms(pause.subspan(at, g729::kFrameSamples)));
        const auto magnitude = [](int16_t sample) { return std::abs(int{sample}); };
        std::cout << decoder << ": RMS " << rms(pause) << ", loudest 10 ms " << loudest << ", peak "
                  << magnitude(std::ranges::max(pause, {}, magnitude)) << "\n";
        EXPECT_LE(loudest, 2) << decoder;
    }
}

TEST(Vocoder, G729ConcealsTenZeroBytesAsALostFrame) {
    // Older files hold them for silence.
    const Bytes tone = process(*IVocoder::New(VOCODER_TYPE_G729, true), toBytes(sine(400, 8000, 4800)), 600).output;
    // Each call makes a new decoder and plays it the same 60 frames, so both kinds of loss start
    // from equal state. Without input the room alone decides that five frames are concealed; 50
    // zero bytes must give the same five.
    const auto heardAfterTheTone = [&](const std::optional<Bytes>& frames) {
        const auto decoder = IVocoder::New(VOCODER_TYPE_G729, false);
        process(*decoder, tone, 9600);
        return process(*decoder, frames, 5 * 160).output;
    };
    const Bytes concealed = heardAfterTheTone(std::nullopt);
    // Without this check, two silent outputs would pass as equal.
    EXPECT_GT(rms(toPcm(concealed)), 100) << "concealment repeats the tone at first";
    EXPECT_TRUE(heardAfterTheTone(Bytes(5 * 10)) == concealed);
}

TEST(Vocoder, G7231TellsTheLengthOfAFrameFromItsFirstByte) {
    const auto decoder = IVocoder::New(VOCODER_TYPE_G7231, false);
    // The two lowest bits choose the length: 0 gives 24 bytes, 1 gives 20, 2 gives 4 and 3 gives
    // 1. The higher bits are all set and must not matter.
    for (const auto& [firstByte, length] : {std::pair{0xFC, 24U}, {0xFD, 20U}, {0xFE, 4U}, {0xFF, 1U}}) {
        Bytes frames(length + 3); // The start of a 24-byte frame follows.
        frames[0] = firstByte;
        // There is room for four frames of 480 bytes, so it is the input that ends the call after
        // one: the next byte is 0 and announces 24 bytes, but three are there.
        const auto [consumed, heard] = process(*decoder, frames, 2000);
        EXPECT_EQ(consumed, length);
        EXPECT_EQ(heard.size(), 480U);
    }
}

TEST(Vocoder, G7221TakesALengthOfZeroForTheFrameThatSilenceEncodesTo) {
    for (const VocoderType type : {VOCODER_TYPE_G7221_16K, VOCODER_TYPE_G7221_32K}) {
        const size_t pcmFrame = IVocoder::info(type).framePcmBytes();
        const auto encode = [&](const Bytes& pcm) { return process(*IVocoder::New(type, true), pcm, 61).output; };
        const Bytes silence = encode(Bytes(pcmFrame));
        ASSERT_EQ(silence.size(), 61U);
        // The first byte counts the bytes after it, 60 of the 61.
        EXPECT_EQ(Bytes(silence.begin(), silence.begin() + 3), (Bytes{60, 0x8E, 0x0A}));

        // A damaged frame would repeat the noise before it, and the noise after it shows the decoder's state.
        const Bytes noise = encode(randomBytes(pcmFrame));
        const auto decodeAround = [&](const Bytes& middle) {
            Bytes frames = noise;
            for (const Bytes& frame : {middle, noise})
                frames.insert(frames.end(), frame.begin(), frame.end());
            return process(*IVocoder::New(type, false), frames, 3 * pcmFrame).output;
        };
        EXPECT_TRUE(decodeAround({0}) == decodeAround(silence));
    }
}

TEST(Vocoder, G7221SurvivesRandomFramesOfEveryLength) {
    for (const VocoderType type : {VOCODER_TYPE_G7221_16K, VOCODER_TYPE_G7221_32K}) {
        const auto decoder = IVocoder::New(type, false);
        // Each length byte from 0 to 255 comes up four times, with i as the seed. The frame is one
        // byte longer than its length byte says: i = 60 gives 61 bytes that start with 60. A
        // single decoder takes them all, so a state spoilt by one frame would carry into the next.
        for (unsigned i = 0; i < 4 * 256; ++i) {
            Bytes frame = randomBytes(1 + i % 256, i);
            frame[0] = i % 256;
            ASSERT_EQ(process(*decoder, frame, decoder->info().framePcmBytes()).consumed, frame.size());
        }
    }
}

} // namespace
} // namespace vek::test
