#pragma once

#include <qo/logger.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vek::test {

/// Collects what any thread logs, at every level, until the end of the scope.
class LogLines {
public:
    LogLines() {
        qo::util::logger::setSink([this](const char* tag, const char*, int, const qo::String& text) {
            const std::lock_guard lock(_mutex);
            _lines.push_back(tag + (' ' + text.str()));
        });
        qo::util::logger::setLevel(qo::util::logger::kDebug3);
    }

    ~LogLines() {
        qo::util::logger::setLevel(qo::util::logger::kWarn);
        qo::util::logger::setSink({});
    }

    /// The lines since the last call, each as "[TAG] text".
    std::vector<std::string> take() {
        const std::lock_guard lock(_mutex);
        return std::exchange(_lines, {});
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

} // namespace vek::test
