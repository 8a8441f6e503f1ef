// Plays a WAV, KDX or MPEG audio file on a sound device.
#include "host.h"

#include <vek/dev.h>

#include <thread>

namespace {

constexpr unsigned kBufferMs = 20;
constexpr unsigned kBufferCount = 15;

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

boost::shared_ptr<vek::dev::IDevice> findDevice(const std::string& name) {
    for (const vek::dev::NameAndUUID& device : vek::dev::IDevice::Enum(/*capture=*/false))
        if (device.name == name)
            return vek::dev::IDevice::New(/*capture=*/false, device.uuid);
    throw host::Failure(name, "no such device; see --list");
}

// `ISoundPlay::play` can open both the file and the device by itself, but would not tell what went wrong with either.
void play(const Options& options) {
    if (options.file.empty())
        throw CLI::RequiredError("FILE");
    const auto source = boost::dynamic_pointer_cast<vek::ISource>(host::openAudioFile(options.file));
    const vek::Format format = source->format();
    const unsigned bufferBytes = format.bytesForMs(kBufferMs);

    const auto device = findDevice(options.device);
    const std::string theDevice = "the device \"" + options.device + '"';
    if (!device->open(format, bufferBytes, kBufferCount))
        throw host::Failure(options.file, theDevice + " does not open for " + host::describe(format));

    const auto render = boost::dynamic_pointer_cast<vek::IRender>(device);
    const auto sound = vek::ISoundPlay::play(source, render, options.repeat, /*pauseMs=*/0);
    if (!sound)
        throw host::Failure(options.file, "the playback does not start");
    while (sound->isPlaying())
        std::this_thread::sleep_for(std::chrono::milliseconds(kBufferMs));

    // A playback ends quietly when its device disappears. Such a device takes no further buffer, not even silence.
    if (render->write(nullptr, bufferBytes) < bufferBytes)
        throw host::Failure(options.file, theDevice + " was lost while playing");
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
