#pragma once

#include "tests/support/files.h"

#include <sys/types.h>

#include <list>
#include <optional>
#include <string>

namespace vek::test {

/// A PulseAudio server of the test's own, in place of a sound card. What is played to its loudspeaker comes back
/// through its microphone.
///
/// While it lives, the ALSA devices of this process and of the programs that it runs are "default" and "loop", which
/// both lead to the server, and "absent", which cannot be opened. It changes the environment, so make it before any
/// other thread is started. The server never outlives the thread that made it, not even when the test crashes.
///
/// There is also "null", which is not listed, takes any format and leads nowhere.
class SoundServer {
public:
    /// The names that `pactl` knows.
    static constexpr const char* kSink = "loop";
    static constexpr const char* kSource = "loop.monitor";

    /// Returns when the server answers; throws if it does not.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    /// Ends the server without warning, as pulling a plug would.
    void kill();

private:
    class Variable {
    public:
        Variable(const char* name, const std::string& value);
        ~Variable();
        Variable(const Variable&) = delete;
        Variable& operator=(const Variable&) = delete;

    private:
        const char* _name;
        std::optional<std::string> _previous;
    };

    void configure();
    void launch();
    void awaitAnswer();

    TempFolder _folder;
    std::list<Variable> _environment;
    pid_t _process = 0;
};

} // namespace vek::test
