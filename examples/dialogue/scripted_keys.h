#pragma once

#include <vek/vxml.h>

namespace host {

inline constexpr unsigned kTickMs = 20;

/// A patient caller: presses each burst of a list such as "1,4711#" after a second without a prompt or a key.
class ScriptedKeys {
public:
    explicit ScriptedKeys(const qo::String& bursts) : _bursts(bursts.tokenise(",", true, true)) {}

    /// Once a tick.
    void press(vek::vxml::IOrlem& call) {
        if (_pressing.empty() && _quietMs >= kPatienceMs && _nextBurst < _bursts.size())
            _pressing = _bursts[_nextBurst++].str();

        _quietMs = call.isPlaying() || !_pressing.empty() ? 0 : _quietMs + kTickMs;
        if (!_pressing.empty()) {
            call.inputDtmf(_pressing.substr(0, 1));
            _pressing.erase(0, 1);
        }
    }

private:
    static constexpr unsigned kPatienceMs = 1000;

    qo::TArray<qo::String> _bursts;
    size_t _nextBurst = 0;
    std::string _pressing;
    unsigned _quietMs = 0;
};

} // namespace host
