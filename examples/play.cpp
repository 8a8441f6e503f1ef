// Plays a WAV, KDX or MPEG audio file on a sound device.
#include "host.h"

#include <vek/dev.h>

#include <algorithm>
#include <thread>

namespace {

struct Options {
    std::string file;
    std::string device = "default";
    unsigned repeat = 1;
    bool list = false;
};

void listDevices() {
    for (const vek::dev::NameAndUUID& device : vek::dev::IDevice::Enum(/*capture=*/false))
        std::cout << device.name << '\n';
}

void chooseDevice(const std::string& name) {
    const auto devices = vek::dev::IDevice::Enum(/*capture=*/false);
    const auto* device = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.name == name; });
    if (device == devices.end())
        throw host::Failure(name, "no such device; see --list");
    vek::ISoundPlay::setRenderDevice(device->uuid);
}

void play(const Options& options) {
    if (options.file.empty())
        throw CLI::RequiredError("FILE");
    // `ISoundPlay::play` also takes a path, but would not say why a file does not open.
    const auto source = boost::dynamic_pointer_cast<vek::ISource>(host::openAudioFile(options.file));
    chooseDevice(options.device);

    const auto sound = vek::ISoundPlay::play(source, options.repeat, /*pauseMs=*/0);
    if (!sound)
        throw host::Failure(options.file, "the device \"" + options.device + "\" does not open for " +
                                              host::describe(source->format()));
    while (sound->isPlaying())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app("Plays FILE on a sound device.", "play");
    CLI::Option* file = app.add_option("FILE", options.file, "A WAV, KDX or MPEG audio file");
    app.add_option("--device", options.device, "One of the names that --list prints")->type_name("NAME");
    app.add_option("--repeat", options.repeat, "How many times to play it; once by default")->type_name("N");
    app.add_flag("--list", options.list, "Print the names of the devices instead")->excludes(file);
    return host::run(app, argc, argv, [&] { options.list ? listDevices() : play(options); });
}
