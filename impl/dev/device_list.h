// The devices of a driver, and the way from an identifier to one of them.
#pragma once

#include "platform/sound/driver.h"

#include <vek/dev.h>

#include <optional>

namespace vek::dev {

constexpr sound::Direction directionOf(bool capture) {
    return capture ? sound::Direction::kCapture : sound::Direction::kRender;
}

/// After a failure, which is logged, the devices that were found before it.
TArray<NameAndUUID> listDevices(sound::Driver& driver, bool capture);

/// The name by which the driver opens the device `uuid`, or else its default device. Nothing when it lists neither.
std::optional<std::string> waveDeviceId(sound::Driver& driver, bool capture, const qo::ByteArray& uuid);

} // namespace vek::dev
