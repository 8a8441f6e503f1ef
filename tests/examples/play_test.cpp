/*
 * Plays a short generated tone through the play program against a sound server and checks what a
 * microphone hears, or the one-line error. The fixture starts the server and writes the tone
 * before each test.
 */
#include "tests/support/microphone.h"
#include "tests/support/peers.h"
#include "tests/support/sound_server.h"

#include <gmock/gmock.h>

#include <future>

namespace vek::test {
namespace {

using namespace std::chrono_literals;

class Play : public testing::Test {
protected:
    // The members are initialised before this body runs, so the folder behind tone already exists.
    Play() { mustRun("sox -n -r 22050 -b 16 -c 1", tone, "synth 0.1 sine 600 gain -10"); }

    const std::filesystem::path program = PLAY;
    SoundServer server;
    TempFolder folder;
    const std::filesystem::path tone = folder / "tone.wav";
};

TEST_F(Play, PlaysAFileToItsEndOnAListedDevice) {
    EXPECT_EQ(mustRun(program, "--list"), "default\nloop\nabsent\n");

    // Recording must start before playback, or the beginning of the tone would be missed.
    Microphone microphone;
    EXPECT_EQ(mustRun(program, tone, "--device loop --repeat 3"), "");
    const Pcm heard = microphone.sounds();
    // At 48 samples per millisecond, three repeats of 0.1 s make 300 ms.
    ASSERT_NEAR(static_cast<double>(heard.size()) / 48, 300, 2);
    EXPECT_NEAR(pitchOf(heard, 48000), 600, 3);
}

TEST_F(Play, SaysInOneLineWhyItFails) {
    for (const auto& [result, reason] :
         {std::pair{run(program), "FILE is required"},
          {run(program, folder / "missing.wav"), "missing.wav: No such file or directory"},
          {run(program, tone, "--device kazoo"), "kazoo: no such device"},
          {run(program, tone, "--device absent"), "tone.wav: the device \"absent\" does not open"}}) {
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.output, testing::HasSubstr(reason));
        EXPECT_EQ(std::ranges::count(result.output, '\n'), 1) << result.output;
    }
}

TEST_F(Play, FailsWhenTheDeviceDisappears) {
    // 600 repeats last a minute, which leaves time to stop the server during playback.
    auto playing = std::async(std::launch::async, [&] { return run(program, tone, "--repeat 600"); });
    // Waits until sound is heard, so that the loss happens while playing and not while opening.
    // The second condition ends the wait if the program exits early.
    while (Microphone().sounds().empty() && playing.wait_for(0s) == std::future_status::timeout) {
    }
    server.kill();

    const CommandResult result = playing.get();
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.output, testing::EndsWith("tone.wav: the device \"default\" was lost while playing\n"));
}

} // namespace
} // namespace vek::test
