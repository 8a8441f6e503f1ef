#include "impl/vxml/exec/timing.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace vek::vxml::impl::exec {

unsigned parseTime(const qo::String& text) {
    const std::string time = text.toTrimed().toLower().str();
    const char* end = time.data() + time.size();
    double number = 0;
    const char* unit = std::from_chars(time.data() + time.starts_with('+'), end, number, std::chars_format::fixed).ptr;
    const double ms = qo::String(unit).toTrimed() == "s" ? 1000 * number : number;
    return ms > 0 ? static_cast<unsigned>(std::min<double>(std::round(ms), UINT_MAX)) : 0;
}

void KeyWait::begin(const ExecuteContext& ec, const qo::String& promptTimeout) {
    _prompted = true;
    _startClock.reset();
    _timeout = parseTime(promptTimeout.empty() ? ec.properties.get(Keywords::kTimeout) : promptTimeout);
}

char KeyWait::takeKey(OrlemContext& session) {
    const char key = session.takeKey();
    if (key != 0 || !_startClock)
        _startClock = session.clock;
    return key;
}

} // namespace vek::vxml::impl::exec
