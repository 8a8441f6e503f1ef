/*
 * Waits in a single `poll` on the descriptors of several mixers; with none to watch, it sleeps out
 * the timeout.
 */
#include "platform/sound/mixer.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vek::sound {

void waitForNotice(std::span<const Mixer* const> mixers, std::chrono::milliseconds timeout) {
    std::vector<pollfd> watched;
    for (const Mixer* mixer : mixers)
        for (const int descriptor : mixer->descriptors())
            watched.push_back({.fd = descriptor, .events = POLLIN, .revents = 0});
    // `poll` takes a negative timeout as endless, so it becomes 0.
    poll(watched.data(), watched.size(), static_cast<int>(std::clamp<int64_t>(timeout.count(), 0, INT_MAX)));
}

} // namespace vek::sound
