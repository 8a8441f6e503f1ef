// Prompts, pauses and recordings, as PCM and as codec packets.
#include "tests/impl/vxml/call.h"
#include "tests/support/log_lines.h"

#include <qo/sys.h>

#include <algorithm>

namespace vek::test {
namespace {

using std::filesystem::is_empty;
using std::filesystem::perms;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::StartsWith;

// Each file holds 180 samples of two bytes, 360 in all, so it is read as 320 and then 40. The
// short count marks its end, a read of silence follows, and then the second file starts. Filling
// the frame with 0xAA first shows that the bytes past the 40 are cleared too.
TEST(Prompts, EndWithAShortReadAndAReadOfSilence) {
    Call call;
    writeWav(call.folder / "a.wav", Pcm(180, 0x0101));
    call.start(block("<audio src='a.wav'/><audio src='a.wav'/>"));
    call.session->tick();
    for (const auto& [size, sound] : {std::pair{320U, 320}, {40, 40}, {320, 0}, {320, 320}}) {
        Bytes frame(320, 0xAA);
        EXPECT_EQ(call.session->read(frame.data(), frame.size()), size);
        Bytes expected(sound, 1);
        expected.resize(320);
        EXPECT_EQ(frame, expected);
    }
}

TEST(Prompts, AreConvertedToTheSessionsFormat) {
    Call call;
    writeWav(call.folder / "tone.wav", sine(1000, 16000, 8000), 16000);
    call.run(block("<audio src='tone.wav'/>"));
    // 8000 samples at 16 kHz last half a second, which is 4000 at 8 kHz. The tone is measured from
    // sample 400 on, clear of both ends.
    const Pcm audio = toPcm(call.played);
    EXPECT_NEAR(audio.size(), 4000, 640);
    EXPECT_NEAR(amplitudeAt(PcmView(audio).subspan(400, 3200), 1000, 8000), 10000, 200);

    Call eightBits;
    eightBits.format.bitsPerSample = 8;
    eightBits.run(block("<break time='100'/>"));
    // Eight-bit PCM is unsigned, so silence is its midpoint, 0x80, and not zero.
    EXPECT_THAT(eightBits.played, Each(0x80));
}

TEST(Prompts, ThatCannotBePlayedAreSkipped) {
    Call call;
    LogLines log;
    writeText(call.folder / "text.wav", "not audio");
    // The 1 inside the first audio is not spoken in place of the missing file. In "a1-2.5" the
    // letter and the dash are passed over, which leaves 1 2 dot 5. None of this raises an event.
    EXPECT_THAT(
        call.run(block("<audio src='no/such.wav'>1</audio><audio src='http://host/a.wav'/><audio src='text.wav'/>"
                       "<audio expr=\"'good.wav'\"/> a1-2.5 ")),
        ElementsAre());
    EXPECT_EQ(call.heard(), "good 1 2 dot 5");
    EXPECT_THAT(log.take(),
                Contains("[DBG1] vek::vxml::impl::PlayQueue: queuePlayableURL: unsupported URL scheme 'http'"));
}

TEST(Prompts, TakeTheirWordsFromTheHostsSpeaker) {
    struct Speaker : vxml::ITTS {
        qo::TArray<qo::String> speak(const qo::String& text, const qo::String& as, const qo::String& format) override {
            // The empty entry must be passed over and the url after it still played, once for each
            // text asked for.
            asked.push_back((text + "/" + as + "/" + format).str());
            return {"", url};
        }
        qo::String url;
        Lines asked;
    };
    Call call;
    const auto speaker = boost::make_shared<Speaker>();
    speaker->url = call.urlOf("word.wav");
    call.speaker = speaker;
    call.run(
        block(R"(<prompt> Hello <audio src="a.wav"/><say-as interpretas="digits" format="x">1<value expr="2"/></say-as>
        world</prompt><!-- 'word.wav' -->)"));
    EXPECT_THAT(speaker->asked, ElementsAre("Hello//", "1/digits/x", "2/digits/x", "world//"));
    EXPECT_EQ(call.heard(), "word a word word word");
}

TEST(Break, LastsAsLongAsItsFirstAttributeSaysEvenAfterAnExit) {
    // The order is time, size, strength, and the first one present decides even when its value is
    // unknown: size='huge' gives 0, and strength='strong' is not looked at.
    const std::pair<const char*, int> cases[] = {{"", 0},
                                                 {"time='240' size='large'", 240},
                                                 {"time='0.5s'", 500},
                                                 {"time='soon'", 0},
                                                 {"size='small'", 2000},
                                                 {"size='MEDIUM'", 5000},
                                                 {"size='large'", 10000},
                                                 {"size='huge' strength='strong'", 0},
                                                 {"strength='none'", 0},
                                                 {"strength='x-weak'", 350},
                                                 {"strength='medium'", 700},
                                                 {"strength='x-strong'", 1000}};
    for (const auto& [attributes, ms] : cases) {
        Call call;
        call.run(block(std::string("<break ") + attributes + "/>1<exit/>"));
        const Pcm audio = toPcm(call.played);
        // The spoken 1 marks the end of the break. Leading zero samples divided by 8 give ms at 8
        // kHz, and the check allows up to 20 ms more than was asked for.
        const auto silence =
            std::find_if(audio.begin(), audio.end(), [](int sample) { return sample != 0; }) - audio.begin();
        EXPECT_NEAR(silence / 8, ms + 10, 10) << attributes;
        EXPECT_EQ(call.heard(), "1");
    }
}

// frameBytes is what passes on the line in one tick, bytesPerFrame what the file spends on it: a
// G729 frame takes 24 bytes there for 20 on the line.
struct Medium {
    codec::VocoderType vocoder;
    unsigned frameBytes;
    const char* extension;
    unsigned headerBytes;
    unsigned bytesPerFrame; // in the file
};

/// The caller says something else in every frame, so what is played back shows what was recorded.
class Voicemail : public testing::TestWithParam<Medium> {
protected:
    // The ones are spoken while the prompt plays and must not appear in the recording, so message
    // replaces them once isPlaying turns false. The loop ticks once before it first asks.
    void startRecording(const std::string& attributes) {
        call.vocoder = medium.vocoder;
        call.frameBytes = medium.frameBytes;
        call.start("<form><record name='msg' " + attributes + "><break time='1s'/><filled>" + show("msg") +
                   show("[msg$.duration, msg$.maxtime, msg$.size, msg$.termchar]") +
                   "<audio expr='msg'/></filled></record></form>");
        call.voice = Bytes(medium.frameBytes * 40, 1); // talks over the prompt
        do
            call.tick();
        while (call.session->isPlaying());
        call.voice = message;
    }

    // With ticks of 20 ms, a G729 recording of 700 ms is 35 frames, and its size is 12 + 35 * 24 =
    // 852. Call this after startRecording and last in a test, since it finishes the call and stops
    // the session.
    void expectRecording(unsigned ms, unsigned maxTime, const std::string& termChar) {
        const unsigned frames = ms / Call::kTickMs;
        const auto shadow =
            qo::String::printf("%u,%u,%u,", ms, maxTime, medium.headerBytes + frames * medium.bytesPerFrame);
        EXPECT_THAT(call.finish(), ElementsAre(MatchesRegex("file:///.*/calls/recordings/[0-9a-f]{32}" +
                                                            std::string(medium.extension)),
                                               shadow.str() + termChar));

        // Playback is mixed with idle reads, so frames equal to silence are left out before the
        // rest is matched with the start of message. The assertion on whole frames keeps the
        // iterator from stepping past the end.
        const Bytes silence = idleRead();
        Bytes sound;
        ASSERT_EQ(call.played.size() % medium.frameBytes, 0U);
        for (auto read = call.played.begin(); read != call.played.end(); read += medium.frameBytes) {
            if (!std::equal(silence.begin(), silence.end(), read))
                sound.insert(sound.end(), read, read + medium.frameBytes);
        }
        EXPECT_TRUE(sound == Bytes(message.begin(), message.begin() + frames * medium.frameBytes));

        for (const char* made : {"calls", "calls/recordings"})
            EXPECT_EQ(status(call.folder / made).permissions(), perms::owner_all);
        EXPECT_FALSE(is_empty(call.folder / "calls/recordings"));
        call.session->stop();
        EXPECT_TRUE(is_empty(call.folder / "calls/recordings"));
    }

    /// Zeros, or the codec's silent frames.
    Bytes idleRead() const {
        if (medium.vocoder == codec::VOCODER_TYPE_NULL)
            return Bytes(medium.frameBytes);
        const qo::ByteArray frame = codec::IVocoder::silentFrame(medium.vocoder);
        Bytes packet;
        // A packet may hold several codec frames, so the silent one is repeated until the packet
        // is full.
        while (packet.size() < medium.frameBytes)
            packet.insert(packet.end(), frame.bytes().begin(), frame.bytes().end());
        return packet;
    }

    // medium comes first because members are initialised in this order and message takes its size
    // from it.
    const Medium medium = GetParam();
    const Bytes message = randomBytes(medium.frameBytes * 200);
    Call call;
};

// Without dtmfterm the # neither ends the recording nor shows up as termchar.
TEST_P(Voicemail, EndsAtMaxtimeWhateverKeysArePressed) {
    startRecording("maxtime='2s'");
    call.wait(500);
    call.session->inputDtmf("#");
    expectRecording(2000, 2000, "");
}

// A maxtime of 500 ms is raised to 1000, and msg$.maxtime reports the raised value.
TEST_P(Voicemail, LastsASecondAtLeast) {
    startRecording("maxtime='500'");
    expectRecording(1000, 1000, "");
}

// 60000 is the maxtime that holds when none is given.
TEST_P(Voicemail, EndsAtAKeyWithDtmfterm) {
    startRecording("dtmfterm='TRUE'");
    call.wait(700);
    call.session->inputDtmf("*");
    expectRecording(700, 60000, "*");
}

INSTANTIATE_TEST_SUITE_P(Pcm, Voicemail, testing::Values(Medium{codec::VOCODER_TYPE_NULL, 320, ".wav", 46, 320}));
INSTANTIATE_TEST_SUITE_P(G729, Voicemail, testing::Values(Medium{codec::VOCODER_TYPE_G729, 20, ".k8k2", 12, 24}));

TEST(Record, RaisesAnErrorWhenItsFileCannotBeMade) {
    Call call;
    // The first folder would lie below a file, and the second is no file URL. The error does not
    // end the form: the block after it still runs and finds msg undefined.
    for (const qo::String& folder : {call.urlOf("main.vxml/below/"), qo::String("http://host/")}) {
        call.recordDir = folder;
        EXPECT_THAT(call.run("<form><record name='msg'/><block>" + show("msg") + "</block></form>"),
                    ElementsAre(StartsWith("error.noresource <record>"), "undefined"));
    }
}

TEST(Record, UsesTheTemporaryFolderByDefaultAndDeletesWhatIsUnfinished) {
    Call call;
    const qo::String usual = qo::sys::getProperty("user.temp");
    qo::sys::setProperty("user.temp", call.folder.path().string());
    call.recordDir = "";
    call.start("<form><record/></form>");
    // The property is not the call's own, so it is put back right after the start; the recording's
    // folder is settled by then.
    qo::sys::setProperty("user.temp", usual);

    call.wait(200);
    EXPECT_FALSE(is_empty(call.folder / "orlem/record"));
    call.session.reset();
    EXPECT_TRUE(is_empty(call.folder / "orlem/record"));
}

TEST(VocoderSession, PlaysOnlyKdxFilesOfItsCodecWithOneStream) {
    Call call;
    call.format = {};
    call.vocoder = codec::VOCODER_TYPE_G711_ULAW;
    const auto writeKdx = [&](const char* name, uint8_t type, uint8_t streams) {
        writeBytes(call.folder / name,
                   Bytes{'K', 'D', 'X', 'F', 0, 0, 0, type, 0, 0, 0, streams, 0, 0, 0, 2, type, streams});
    };
    writeKdx("alaw.kdx", 2, 1);
    writeKdx("two.kdx", 1, 2);
    writeKdx("good.kdx", 1, 1);
    // Type 2 and two streams are each refused, and the spoken 1 adds nothing either, so just the
    // two bytes of good.kdx are heard, in a packet of their own.
    call.start(block("<audio src='alaw.kdx'/><audio src='two.kdx'/>1<audio src='good.kdx'/>"));
    call.wait(40);

    // Silence follows as 240 bytes of 0xFF, the mu-law zero. The last read offers one byte less
    // and gets nothing, not part of a packet.
    Bytes expected(2 + 240, 0xFF);
    expected[0] = expected[1] = 1;
    EXPECT_EQ(call.played, expected);
    EXPECT_EQ(call.session->read(expected.data(), 239), 0u);
}

} // namespace
} // namespace vek::test
