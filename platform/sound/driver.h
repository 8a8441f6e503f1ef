// What the library needs of the operating system's sound services.
#pragma once

#include "platform/sound/mixer.h"
#include "platform/sound/stream.h"

#include <memory>
#include <string>

namespace vek::sound {

/// The name by which the default device of either direction is opened.
inline constexpr const char* kDefaultDevice = "default";

struct DeviceEntry {
    std::string name;
    std::vector<uint8_t> identifier; ///< Empty for the default device; else 16 bytes, the same in every run.
};

/// Any thread may call a driver. Results are 0 or a negative `errno` value.
class Driver {
public:
    virtual ~Driver() = default;

    /// Appends the devices of one direction, the default device first. What was appended before a failure stays.
    virtual int list(Direction direction, std::vector<DeviceEntry>& devices) = 0;

    virtual int openStream(const std::string& device, const StreamSetup& setup, BufferDone done,
                           std::unique_ptr<Stream>& stream) = 0;

    virtual int openMixer(const std::string& device, Direction direction, std::unique_ptr<Mixer>& mixer) = 0;
};

/// The machine's own devices.
Driver& systemDriver();

} // namespace vek::sound
