#pragma once

// ALSA 1.2.8 declares snd_lib_error_set_local outside its own extern "C".
extern "C" {
#include <alsa/asoundlib.h>
}

namespace vek::sound {

/// Until the end of the scope, ALSA prints nothing to the host's standard error on behalf of this thread. Failures
/// reach the caller as codes all the same.
class QuietAlsa {
public:
    QuietAlsa() = default;
    ~QuietAlsa() { snd_lib_error_set_local(_previous); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void discard(const char*, int, const char*, int, const char*, va_list) {}

    snd_local_error_handler_t _previous = snd_lib_error_set_local(discard);
};

} // namespace vek::sound
