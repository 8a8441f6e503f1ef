#include "tests/support/files.h"
#include "tests/support/peers.h"

#include <vek/dsp.h>

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using dsp::Tone;

constexpr std::string_view kKeypad = "123A456B789C*0#D";

Tone toneOf(char key, unsigned volume = 32767, unsigned ms = 100) {
    constexpr unsigned kRows[] = {697, 770, 852, 941};
    constexpr unsigned kColumns[] = {1209, 1336, 1477, 1633};
    return {kRows[kKeypad.find(key) / 4], kColumns[kKeypad.find(key) % 4], volume, ms};
}

constexpr Tone kPause{0, 0, 0, 100};

Bytes readToEnd(ISource& source, unsigned readBytes) {
    Bytes all;
    Bytes piece(readBytes);
    while (const unsigned count = source.read(piece.data(), readBytes))
        all.insert(all.end(), piece.begin(), piece.begin() + count);
    return all;
}

Pcm encode(unsigned sampleRate, const TArray<Tone>& tones) {
    const auto encoder = dsp::IDTMFEncoder::New(sampleRate);
    encoder->setTones(tones);
    return toPcm(readToEnd(*encoder->source(), 4096));
}

std::string decode(unsigned sampleRate, PcmView audio, size_t writeSamples) {
    const auto decoder = dsp::IDTMFDecoder::New(sampleRate);
    for (size_t at = 0; at < audio.size(); at += writeSamples)
        decoder->render()->write(&audio[at], 2 * std::min(writeSamples, audio.size() - at));
    std::string keys = decoder->keys().str();
    EXPECT_EQ(decoder->keys(), "");
    return keys;
}

TEST(Dtmf, FindsAllKeysOfTheEncoderAndOfSoxAtEveryRateWhateverTheWriteSize) {
    const TempFolder folder;
    for (const unsigned rate : {8000, 11025, 16000, 22050, 44100, 48000}) {
        TArray<Tone> tones;
        std::ostringstream effects;
        for (const char key : kKeypad) {
            const Tone tone = toneOf(key);
            tones.append(tone).append(kPause);
            effects << (key == kKeypad[0] ? "" : " : ") << "synth 0.1 sine " << tone.frequency1 << " sine "
                    << tone.frequency2 << " remix - gain -6 pad 0 0.1";
        }
        mustRun("sox -R -r", rate, "-c 2 -n -c 1 -b 16 -e signed", folder / "keys.raw", effects.str());

        for (const Pcm& audio : {encode(rate, tones), readPcm(folder / "keys.raw")})
            for (const size_t writeSamples : {1, 37, 256, 1'000'000})
                EXPECT_EQ(decode(rate, audio, writeSamples), kKeypad) << rate << " Hz, writes of " << writeSamples;
    }
}

TEST(DtmfDecoder, NotesAHeldKeyOnceAndNothingThatIsShortFaintOrOffTheKeypad) {
    // In one write, which is long enough to overflow 32-bit positions.
    EXPECT_EQ(decode(48000, encode(48000, {toneOf('5', 65535, 12'000), kPause, toneOf('5')}), 1'000'000), "55");
    for (const Tone& tone : {toneOf('1', 8000, 60), toneOf('1', 4000, 500), Tone{697, 697, 32767, 500},
                             Tone{697, 770, 32767, 500}, Tone{697, 1270, 32767, 500}})
        EXPECT_EQ(decode(8000, encode(8000, {tone, kPause}), 160), "") << tone.frequency2 << " Hz at " << tone.volume;
    EXPECT_EQ(decode(8000, squareWave(11, 8000), 160), "");
    EXPECT_EQ(dsp::IDTMFDecoder::New(0), nullptr);
}

TEST(DtmfDecoder, FindsNoKeyInSpeech) {
    SKIP_WITHOUT_STANDARDS();
    EXPECT_EQ(decode(8000, standardsAudio("speech_8k.wav"), 160), "");
}

TEST(DtmfEncoder, KeepsPitchAndLevelToTheEndOfALongToneAndClipsInsteadOfWrapping) {
    const Pcm tone = encode(48000, {{941, 1633, 32767, 30'000}});
    ASSERT_EQ(tone.size(), 30 * 48000U);
    const PcmView last3s = PcmView(tone).last(3 * 48000); // frequency times byte offset passes 2^32 in here
    EXPECT_NEAR(amplitudeAt(last3s, 941, 48000), 16383, 20);
    EXPECT_NEAR(amplitudeAt(last3s, 1633, 48000), 16383, 20);

    EXPECT_THAT(encode(8000, {{2000, 2000, 65535, 1}}), testing::ElementsAre(0, 32767, 0, -32767, 0, 32767, 0, -32767));
    EXPECT_EQ(dsp::IDTMFEncoder::New(19), nullptr);
}

TEST(DtmfEncoder, GivesTheSameBytesHoweverItIsReadOrSought) {
    const auto encoder = dsp::IDTMFEncoder::New(8000);
    qo::func::IRandomAccess& access = *encoder->randomAccess();
    EXPECT_TRUE(access.seek(0));
    encoder->setTones({toneOf('1'), toneOf('2', 32767, 0), kPause, toneOf('3')});
    const Bytes whole = readToEnd(*encoder->source(), 10'000);
    ASSERT_EQ(whole.size(), 4800U);
    EXPECT_EQ(access.size(), 4800U);
    EXPECT_EQ(rms(PcmView(toPcm(whole)).subspan(800, 800)), 0);

    for (const unsigned start : {0, 1000, 1600, 3201, 4799}) {
        for (const unsigned readBytes : {1, 333, 1000}) {
            ASSERT_TRUE(access.seek(start));
            EXPECT_FALSE(access.seek(4800));
            EXPECT_EQ(access.position(), start);
            EXPECT_EQ(readToEnd(*encoder->source(), readBytes), Bytes(whole.begin() + start, whole.end()));
            EXPECT_EQ(access.position(), 4800U);
        }
    }
    encoder->setTones(encoder->tones());
    EXPECT_EQ(readToEnd(*encoder->source(), 160), whole);
}

} // namespace
} // namespace vek::test
