/*
 * Runs the dialogue program as a shell command and checks its printed log, its exit status and the
 * audio of the call. Each test works in its own temporary folder, where it writes documents, voice
 * or keys, and sox turns WAV results into raw samples for comparison. The last test replaces the
 * call file with a sound server.
 */
#include "tests/support/files.h"
#include "tests/support/peers.h"
#include "tests/support/sound_server.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace vek::test {
namespace {

using testing::MatchesRegex;

class Dialogue : public testing::Test {
protected:
    template <class... Word>
    CommandResult dialogue(const Word&... arguments) const {
        // The command first changes into the temporary folder, so relative names in the arguments,
        // and files the program creates, belong to that folder.
        return run("cd", folder.path(), "&&", program, arguments...);
    }

    Pcm samplesOf(const std::filesystem::path& file) const {
        // Each call overwrites the same raw file, so the samples are read into memory before the
        // next conversion.
        mustRun("sox", file, "-t s16", folder / "samples");
        return readPcm(folder / "samples");
    }

    const std::filesystem::path program = DIALOGUE;
    // This is built from program, so it must stay declared after it.
    const std::filesystem::path demo = program.parent_path() / "demo/demo.vxml";
    const TempFolder folder;
};

TEST_F(Dialogue, TheDemoReadsThePinAndTheBalanceBack) {
    // Key 7 leads to the sorry prompt and a second menu, 1 to the PIN prompt, and 4711# is the PIN
    // read back.
    EXPECT_EQ(outputOf(dialogue(demo, "--keys '7,1,4711#' --out call.wav")),
              "log: the balance is 29.77\nexit: goodbye\n");

    const Pcm call = samplesOf(folder / "call.wav");
    auto at = call.begin();
    for (const std::string name :
         {"demo/welcome", "demo/menu", "demo/sorry", "demo/menu", "demo/pin", "demo/entered", "tts/4", "tts/7", "tts/1",
          "tts/1", "demo/balance", "tts/2", "tts/9", "tts/dot", "tts/7", "tts/7", "demo/goodbye"}) {
        const Pcm prompt = samplesOf(program.parent_path() / (name + ".wav"));
        // A silent or empty prompt could match almost anywhere, so each must be audible.
        EXPECT_GT(rms(prompt), 500) << name;
        at = std::search(at, call.end(), prompt.begin(), prompt.end());
        ASSERT_NE(at, call.end()) << name;
        // Searching on from the end of the last match enforces the order and makes repeated
        // prompts, such as the two 1s, occur twice.
        at += std::ssize(prompt);
    }
}

TEST_F(Dialogue, RecordsTheCallersVoiceAtAnyRateAndKeepsNoRecording) {
    mustRun("sox -D -n -r 16000 -b 16", folder / "voice.wav", "synth 20 sine 3000 vol 0.5");
    EXPECT_THAT(outputOf(dialogue(demo, "--keys '2,#' --in voice.wav --rate 16000 --record-dir kept --out call.wav")),
                MatchesRegex("log: a message of [0-9]+ ms\nexit: goodbye\n"));
    const Pcm call = samplesOf(folder / "call.wav");
    int toneFrames = 0;
    // At 16000 Hz, 320 samples are 20 ms, so about 50 frames mean one second of tone. The
    // threshold of 16000 lies just under the sine's peak of about 16384, so partly filled frames
    // do not count.
    for (size_t at = 0; at + 320 <= call.size(); at += 320)
        toneFrames += amplitudeAt(PcmView(call).subspan(at, 320), 3000, 16000) > 16000;
    EXPECT_NEAR(toneFrames, 50, 3);
    // is_empty throws for a missing path, so the folder must exist as well as hold nothing.
    EXPECT_TRUE(is_empty(folder / "kept"));
}

TEST_F(Dialogue, PrintsWhatTheDocumentTellsAndStopsAfterTenMinutes) {
    writeText(folder / "a.vxml", "<vxml><form><object classid='c'/><block><goto next='b.vxml'/></block></form></vxml>");
    // The hang-up raises an event, which the catch turns into an exit that reports its name. The
    // line breaks in the log text must come out as single spaces.
    writeText(folder / "b.vxml", "<vxml><catch><exit namelist='_event'/></catch><form><block><log>\n two\n "
                                 "lines\n</log><disconnect/></block></form></vxml>");
    EXPECT_THAT(
        outputOf(dialogue("a.vxml --out call.wav")),
        MatchesRegex("object: c\nevent: error.unsupported.objectname\ndocument: file:///.*/b.vxml\nlog: two lines\n"
                     "disconnect\nexit: _event=connection.disconnect.hangup\n"));

    // A menu without choices never finishes by itself, so the call runs into its limit of 600
    // seconds.
    writeText(folder / "endless.vxml", "<vxml><menu/></vxml>");
    outputOf(dialogue("endless.vxml --out call.wav"));
    EXPECT_EQ(mustRun("soxi -D", folder / "call.wav"), "600.000000\n");
}

TEST_F(Dialogue, FailsInOneLine) {
    writeText(folder / "cut.vxml", "<vxml>");
    writeText(folder / "good.vxml", "<vxml/>");
    mustRun("sox -n -r 16000 -b 16", folder / "wide.wav", "trim 0 0.1");
    const std::pair<const char*, const char*> cases[] = {
        {"no.vxml --out call.wav", "dialogue: no.vxml: No such file or directory\n"},
        {"cut.vxml --out call.wav", "dialogue: cut.vxml: not a well-formed VoiceXML document\n"},
        {"good.vxml --out no/call.wav", "dialogue: no/call.wav: No such file or directory\n"},
        {"good.vxml --out call.wav --in wide.wav",
         "dialogue: wide.wav: is 16000 Hz, 16 bits, mono; the call needs 8000 Hz, 16 bits, mono\n"}};
    for (const auto& [arguments, message] : cases) {
        const CommandResult result = dialogue(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, message);
    }
    // No failure may leave a call file behind, even where the output name itself was usable.
    EXPECT_FALSE(exists(folder / "call.wav"));
}

TEST_F(Dialogue, RunsOnTheSoundCardWithKeysFromStandardInput) {
    const SoundServer server;
    writeText(folder / "ask.vxml",
              "<vxml><form><field name='f'><filled><value expr='f'/><exit expr='f'/></filled></field></form></vxml>");
    // The x is no valid key and must be skipped, while # ends the input, leaving 42.
    writeText(folder / "keys", "4x2#");
    EXPECT_EQ(outputOf(dialogue("ask.vxml <keys")), "exit: 42\n");
}

} // namespace
} // namespace vek::test
