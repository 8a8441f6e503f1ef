#include <qo/sys.h>

#include <filesystem>
#include <map>

namespace qo::sys {
namespace {

Mutex propertiesMutex;
std::map<String, String> properties;

String defaultOf(const String& name) {
    std::error_code ignored;
    if (name == "app.path")
        return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
    if (name == "user.temp")
        return std::filesystem::temp_directory_path(ignored).string();
    return {};
}

} // namespace

String getProperty(const String& name) {
    const ScopedLock lock(propertiesMutex);
    const auto found = properties.find(name);
    return found != properties.end() ? found->second : defaultOf(name);
}

void setProperty(const String& name, const String& value) {
    const ScopedLock lock(propertiesMutex);
    properties[name] = value;
}

} // namespace qo::sys
