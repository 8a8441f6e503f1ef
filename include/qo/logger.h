// Diagnostics. Any thread may call these functions.
#pragma once

#include <qo/string.h>

#include <functional>
#include <sstream>
#include <typeinfo>

/// Starts a log line. The text is only built when the level is on; with an object, its class's name goes first.
///
///     QO_LOG(kDebug1, this) << "seek failed, err=" << code;
#define QO_LOG(level, ...)                                                                                             \
    for (bool qoLogs = ::qo::util::logger::canLog(::qo::util::logger::level); qoLogs; qoLogs = false)                  \
    ::qo::util::logger::Line(::qo::util::logger::level, __FILE__, __LINE__ __VA_OPT__(, typeid(*__VA_ARGS__))).stream()

namespace qo::util::logger {

inline constexpr int kOff = 0;
inline constexpr int kWarn = 1;   ///< Tagged "[WARN]".
inline constexpr int kDebug1 = 3; ///< Tagged "[DBG1]".
inline constexpr int kDebug3 = 5; ///< Tagged "[DBG3]".

/// Lines of this level and below are logged; `kWarn` at first.
QO_API void setLevel(int level);
QO_API bool canLog(int level);

/// Is called on the thread that logs, one line at a time. It must not throw.
using Sink = std::function<void(const char* tag, const char* file, int line, const String& text)>;

/// An empty sink restores the first one, which writes to standard error.
QO_API void setSink(Sink sink);
QO_API void output(const char* tag, const char* file, int line, const String& text);

/// Collects the text of one `QO_LOG`.
class QO_API Line {
public:
    Line(int level, const char* file, int line);
    Line(int level, const char* file, int line, const std::type_info& speaker);
    ~Line();

    std::ostream& stream() { return _text; }

private:
    int _level;
    const char* _file;
    int _line;
    std::ostringstream _text;
};

} // namespace qo::util::logger
