#pragma once

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace host {

/// While it lives the terminal is a telephone: keys come without Enter, and Ctrl-C hangs up.
class TerminalKeys {
public:
    TerminalKeys() : _isTerminal(tcgetattr(STDIN_FILENO, &_usualMode) == 0) {
        std::signal(SIGINT, [](int) { interrupted = 1; });
        termios keyByKey = _usualMode;
        keyByKey.c_lflag &= ~(ICANON | ECHO);
        setMode(keyByKey);
    }
    ~TerminalKeys() { setMode(_usualMode); }
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    static bool hungUp() { return interrupted != 0; }

    /// The next key that has been typed, if a telephone has it. Never waits.
    static std::string take() {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        char key = 0;
        const bool typed = poll(&input, 1, 0) > 0 && read(STDIN_FILENO, &key, 1) == 1;
        return typed && kKeypad.find(key) != kKeypad.npos ? std::string(1, key) : std::string();
    }

private:
    static constexpr std::string_view kKeypad = "0123456789*#ABCD";
    static inline volatile std::sig_atomic_t interrupted = 0;

    void setMode(const termios& mode) const {
        if (_isTerminal)
            tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }

    termios _usualMode{};
    bool _isTerminal;
};

} // namespace host
