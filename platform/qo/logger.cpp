#include <qo/logger.h>
#include <qo/sys.h>

#include <boost/core/demangle.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace qo {

void assertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

namespace util::logger {
namespace {

std::atomic<int> highestLevel = kWarn;
sys::Mutex sinkMutex;
Sink hostSink;

const char* tagOf(int level) {
    if (level <= kWarn)
        return "[WARN]";
    return level <= kDebug1 ? "[DBG1]" : "[DBG3]";
}

std::string className(const std::type_info& type) {
    constexpr std::string_view kUnnamed = "(anonymous namespace)::";
    std::string name = boost::core::demangle(type.name());
    if (const size_t at = name.find(kUnnamed); at != name.npos)
        name.erase(at, kUnnamed.size());
    return name;
}

} // namespace

void setLevel(int level) {
    highestLevel = level;
}

bool canLog(int level) {
    return level <= highestLevel.load(std::memory_order_relaxed);
}

void setSink(Sink sink) {
    const sys::ScopedLock lock(sinkMutex);
    hostSink = std::move(sink);
}

void output(const char* tag, const char* file, int line, const String& text) {
    const sys::ScopedLock lock(sinkMutex);
    if (hostSink)
        hostSink(tag, file, line, text);
    else
        std::fprintf(stderr, "%s %s:%d: %s\n", tag, file, line, text.cstr());
}

Line::Line(int level, const char* file, int line) : _level(level), _file(file), _line(line) {}

Line::Line(int level, const char* file, int line, const std::type_info& speaker) : Line(level, file, line) {
    _text << className(speaker) << ": ";
}

Line::~Line() {
    output(tagOf(_level), _file, _line, _text.str());
}

} // namespace util::logger
} // namespace qo
