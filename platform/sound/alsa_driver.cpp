#include "platform/sound/alsa_library.h"
#include "platform/sound/alsa_mixer.h"
#include "platform/sound/alsa_stream.h"
#include "platform/sound/driver.h"

#include <boost/uuid/name_generator_sha1.hpp>

#include <cstdlib>

namespace vek::sound {
namespace {

/// The text of one field of a device hint; empty when the hint has no such field.
std::string fieldOf(const void* hint, const char* field) {
    const std::unique_ptr<char, void (*)(void*)> text(snd_device_name_get_hint(hint, field), std::free);
    return text ? text.get() : "";
}

/// A name-based UUID (RFC 4122, 4.3), so that a host can store it and find the device again.
std::vector<uint8_t> identifierOf(const std::string& direction, const std::string& name) {
    const boost::uuids::uuid uuid = boost::uuids::name_generator_sha1(boost::uuids::ns::url())(direction + ':' + name);
    return {uuid.begin(), uuid.end()};
}

class AlsaDriver final : public Driver {
public:
    int list(Direction direction, std::vector<DeviceEntry>& devices) override {
        const QuietAlsa quiet;
        void** hints = nullptr;
        if (const int error = snd_device_name_hint(-1, "pcm", &hints); error < 0)
            return error;
        const std::unique_ptr<void*, int (*)(void**)> owner(hints, snd_device_name_free_hint);

        devices.push_back({kDefaultDevice, {}});
        const std::string wanted = direction == Direction::kCapture ? "Input" : "Output";
        for (void** hint = hints; *hint; ++hint) {
            const std::string name = fieldOf(*hint, "NAME");
            const std::string onlyDirection = fieldOf(*hint, "IOID");
            if (name != kDefaultDevice && (onlyDirection.empty() || onlyDirection == wanted))
                devices.push_back({name, identifierOf(wanted, name)});
        }
        return 0;
    }

    int openStream(const std::string& device, const StreamSetup& setup, BufferDone done,
                   std::unique_ptr<Stream>& stream) override {
        return openAlsaStream(device, setup, std::move(done), stream);
    }

    int openMixer(const std::string& device, Direction direction, std::unique_ptr<Mixer>& mixer) override {
        return openAlsaMixer(device, direction, mixer);
    }
};

constinit AlsaDriver alsaDriver;

} // namespace

Driver& systemDriver() {
    return alsaDriver;
}

} // namespace vek::sound
