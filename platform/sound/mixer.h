#pragma once

#include <chrono>
#include <span>
#include <vector>

namespace vek::sound {

/// The places at which a device's volume can be set.
enum class Line {
    kDestination, ///< The speakers, or the recording as a whole.
    kSource,      ///< The wave output, or the microphone.
};

/// The volume control of one device. Results are 0 or a negative `errno` value.
class Mixer {
public:
    virtual ~Mixer() = default;

    /// Chooses the line that the operations below work on. Fails with -ENOENT when the device has no such line, and
    /// with -ENOTSUP when the line has no volume.
    virtual int select(Line line) = 0;

    /// The volume runs from 0 to this value.
    virtual unsigned maximum() const = 0;

    virtual int read(unsigned& value) = 0;

    /// Sets all channels alike. A value above the maximum is refused.
    virtual int write(unsigned value) = 0;

    /// Says, without waiting, whether the line has been touched since the last call.
    virtual bool takeNotice() = 0;

    /// The file descriptors that become readable when a notice may have come.
    virtual std::vector<int> descriptors() const = 0;
};

/// Sleeps until one of the mixers may have a notice, or for the time given.
void waitForNotice(std::span<const Mixer* const> mixers, std::chrono::milliseconds timeout);

} // namespace vek::sound
