#include "impl/dev/device_list.h"

#include <qo/logger.h>

namespace vek {

template class TArray<dev::NameAndUUID>;

namespace dev {

TArray<NameAndUUID> listDevices(sound::Driver& driver, bool capture) {
    std::vector<sound::DeviceEntry> entries;
    if (const int error = driver.list(directionOf(capture), entries))
        QO_LOG(kDebug1) << "IDevice::Enum " << (capture ? "DirectSoundCaptureEnumerateW" : "DirectSoundEnumerateW")
                        << " err=" << error;

    TArray<NameAndUUID> devices;
    for (const sound::DeviceEntry& entry : entries)
        devices.append({entry.name, qo::ByteArray(entry.identifier.data(), entry.identifier.size())});
    return devices;
}

std::optional<std::string> waveDeviceId(sound::Driver& driver, bool capture, const qo::ByteArray& uuid) {
    const TArray<NameAndUUID> devices = listDevices(driver, capture);
    for (const qo::ByteArray& wanted : {uuid, qo::ByteArray()})
        for (const NameAndUUID& device : devices)
            if (device.uuid == wanted)
                return device.name.str();
    return std::nullopt;
}

TArray<NameAndUUID> IDevice::Enum(bool capture) {
    return listDevices(sound::systemDriver(), capture);
}

} // namespace dev
} // namespace vek
