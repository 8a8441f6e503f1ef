/*
 * Runs a PulseAudio daemon of the test's own, with its configuration, socket and log in a
 * temporary folder. Construction writes the files and sets the environment, then starts the
 * daemon, then polls until it answers. That order matters, because the daemon and the clients find
 * the folder through the environment. The process id is shared by the later steps, and 0 means
 * that no daemon is left to stop.
 */
#include "tests/support/sound_server.h"

#include "tests/support/peers.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

// The server's client library hands its blocks from thread to thread through lock-free lists, which the thread
// sanitizer cannot see in code that was built without it. This hides only what that one library touches itself or on
// its own threads, and it never calls vek.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
    return "race:libpulsecommon";
}

namespace vek::test {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kAlsaConfiguration = R"(
pcm.plug { @args [ SLAVE ] @args.SLAVE.type string type plug slave.pcm $SLAVE }
pcm.default { type pulse hint.show on }
pcm.loop { type pulse hint.show on }
pcm.absent { type pulse server "unix:/nonexistent" hint.show on }
pcm.null.type null
ctl.default.type pulse
ctl.loop.type pulse
)";

// A null sink that may rewind works two seconds ahead, and its monitor misses the start of every sound.
constexpr std::string_view kServerScript = R"(
load-module module-null-sink sink_name=loop format=s16le rate=48000 channels=1 norewinds=1
load-module module-native-protocol-unix auth-anonymous=1
)";

} // namespace

// Remembers the old value, and keeps "not set" apart from "set but empty", so that the destructor
// can restore either.
SoundServer::Variable::Variable(const char* name, const std::string& value) : _name(name) {
    if (const char* previous = std::getenv(name))
        _previous = previous;
    setenv(name, value.c_str(), 1);
}

SoundServer::Variable::~Variable() {
    if (_previous)
        setenv(_name, _previous->c_str(), 1);
    else
        unsetenv(_name);
}

SoundServer::SoundServer() {
    configure();
    launch();
    awaitAnswer();
}

SoundServer::~SoundServer() {
    kill();
}

void SoundServer::kill() {
    // Makes a second call harmless, such as the destructor's after a test has killed the server.
    // Sending the signal to process 0 would hit the test's own process group.
    if (_process == 0)
        return;
    ::kill(_process, SIGKILL);
    // Collects the ended child, which would otherwise remain as a zombie.
    waitpid(_process, nullptr, 0);
    _process = 0;
}

void SoundServer::configure() {
    writeText(_folder / "alsa.conf", kAlsaConfiguration);
    writeText(_folder / "server.pa", kServerScript);
    writeText(_folder / "client.conf", "autospawn = no\nenable-shm = no\n");
    // Empty, so that the daemon runs on its defaults and not on the machine's settings.
    writeText(_folder / "daemon.conf", "");

    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        _environment.emplace_back(name, _folder.path());
    _environment.emplace_back("ALSA_CONFIG_PATH", _folder / "alsa.conf");
    _environment.emplace_back("PULSE_CLIENTCONFIG", _folder / "client.conf");
    _environment.emplace_back("PULSE_CONFIG", _folder / "daemon.conf");
    _environment.emplace_back("PULSE_COOKIE", _folder / "cookie");
    _environment.emplace_back("PULSE_SERVER", "unix:" + (_folder / "native").string());
}

void SoundServer::launch() {
    // The exec puts the daemon in the shell's place under the same process id, so kill() reaches
    // the daemon itself.
    const std::string command = "cd \"$PULSE_RUNTIME_PATH\" && HOME=$PWD DBUS_SESSION_BUS_ADDRESS=disabled: exec "
                                "pulseaudio -n --file=server.pa --exit-idle-time=-1 --use-pid-file=no --disable-shm "
                                "--realtime=no --high-priority=no </dev/null >server.log 2>&1";
    const pid_t parent = getpid();
    _process = fork();
    if (_process < 0)
        throw std::runtime_error("cannot start the sound server");
    if (_process == 0) {
        // The kernel ends the child when its parent ends, even after the exec. If the parent ended
        // before this request, no signal would come, so the child compares the parent's id, taken
        // before the fork, and leaves by itself.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent)
            execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        // Skips the exit handlers and the buffered output copied from the parent.
        _exit(EXIT_FAILURE);
    }
}

void SoundServer::awaitAnswer() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Looks for the socket first, which spares running pactl while there is nothing to connect to.
    while (!std::filesystem::exists(_folder / "native") || run("pactl info").status != 0) {
        // The result is 0 while the daemon runs. Once it has ended, this call has collected it, so
        // its id must not be signalled any more.
        if (waitpid(_process, nullptr, WNOHANG) != 0)
            _process = 0;
        if (_process == 0 || std::chrono::steady_clock::now() > deadline) {
            // The destructor does not run when the constructor throws, so the daemon has to be
            // stopped here.
            kill();
            throw std::runtime_error("the sound server does not answer: " + run("cat", _folder / "server.log").output);
        }
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace vek::test
