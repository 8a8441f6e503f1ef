/*
 * Gives a millisecond tick count from a clock the host installs, or else from the steady clock.
 */
#include <qo/sys.h>

#include <chrono>
#include <shared_mutex>

namespace qo::sys {
namespace {

std::shared_mutex clockMutex;
std::function<uint32_t()> hostClock;

} // namespace

uint32_t Time::tickCount() {
    // The host's clock runs under this lock, so it must not call setClock.
    const std::shared_lock lock(clockMutex);
    if (hostClock)
        return hostClock();
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1));
}

void Time::setClock(std::function<uint32_t()> clock) {
    const std::lock_guard lock(clockMutex);
    hostClock = std::move(clock);
}

} // namespace qo::sys
