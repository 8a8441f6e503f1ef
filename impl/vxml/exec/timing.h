#pragma once

#include "impl/vxml/context/execute_context.h"

#include <optional>

namespace vek::vxml::impl::exec {

/// The milliseconds in a time such as "250ms", "1.5s" or plain "250". 0 for a text that is no time; it saturates.
unsigned parseTime(const qo::String& text);

/// How a field or a menu listens: it plays its prompts, then waits for keys until a time-out.
class KeyWait {
public:
    /// Whether the prompts are to be played: at first, and after a request for a reprompt, which this uses up.
    bool needsPrompts(ExecuteContext& ec) const { return std::exchange(ec.reprompt, false) || !_prompted; }

    /// After the prompts have been queued. Without a `promptTimeout` the property "timeout" decides.
    void begin(const ExecuteContext& ec, const qo::String& promptTimeout);

    /// The next key, or 0. The time runs from the first call, which comes when the prompts have played, and anew from
    /// each key.
    char takeKey(OrlemContext& session);

    bool expired(const OrlemContext& session) const { return _startClock && session.clock - *_startClock >= _timeout; }

private:
    bool _prompted = false;
    std::optional<unsigned> _startClock;
    unsigned _timeout = 0;
};

} // namespace vek::vxml::impl::exec
