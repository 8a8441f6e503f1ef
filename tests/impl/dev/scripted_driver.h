// A sound driver that does only what a test tells it to: for faults, and for rules that real timing would blur.
#pragma once

#include "platform/sound/driver.h"
#include "tests/support/signals.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>
#include <utility>

namespace vek::test {

/// The device of one direction. Everything happens on the test's thread.
struct ScriptedDevice {
    std::string name;
    sound::StreamSetup setup{};
    sound::BufferDone done;
    std::deque<sound::Buffer*> queued;
    bool running = false;
    bool open = false;

    int openError = 0;
    int queueError = 0;
    /// Is called when a buffer has been queued or the stream started, if it then runs and has a buffer.
    std::function<void()> onBusy;

    Bytes played;
    /// The next byte that the microphone hears; at first it counts.
    std::function<uint8_t()> hear = [count = uint8_t{0}]() mutable { return count++; };

    /// Plays or records the oldest buffers.
    void finish(size_t count = 1) {
        for (; count > 0; --count) {
            sound::Buffer& buffer = *queued.at(0);
            queued.pop_front();
            if (setup.direction == sound::Direction::kCapture) {
                std::generate(buffer.data.begin(), buffer.data.end(), std::ref(hear));
                buffer.recorded = buffer.data.size();
            } else {
                played.insert(played.end(), buffer.data.begin(), buffer.data.end());
            }
            done(buffer);
        }
    }

    /// From now on the device is always just one buffer ahead of its caller, who therefore never waits.
    void keepPace() {
        onBusy = [this] { finish(); };
    }
};

struct ScriptedVolume {
    std::map<sound::Line, int> selectErrors;
    sound::Line selected{};
    unsigned maximum = 65535;
    unsigned value = 0;
    bool touched = false;
    int error = 0; ///< Of reads and writes.
};

class ScriptedDriver final : public sound::Driver {
public:
    std::map<sound::Direction, std::vector<sound::DeviceEntry>> devices{
        {sound::Direction::kCapture, {{"default", {}}, {"microphone", Bytes(16, 1)}}},
        {sound::Direction::kRender, {{"default", {}}, {"speaker", Bytes(16, 2)}}}};
    int listError = 0;
    ScriptedDevice capture;
    ScriptedDevice render;
    ScriptedVolume volume;

    int list(sound::Direction direction, std::vector<sound::DeviceEntry>& entries) override {
        entries = devices[direction];
        return listError;
    }

    int openStream(const std::string& name, const sound::StreamSetup& setup, sound::BufferDone done,
                   std::unique_ptr<sound::Stream>& stream) override {
        ScriptedDevice& device = setup.direction == sound::Direction::kCapture ? capture : render;
        if (device.openError)
            return device.openError;
        device.name = name;
        device.setup = setup;
        device.done = std::move(done);
        device.open = true;
        stream = std::make_unique<Stream>(device);
        return 0;
    }

    int openMixer(const std::string&, sound::Direction, std::unique_ptr<sound::Mixer>& mixer) override {
        mixer = std::make_unique<Mixer>(volume);
        return 0;
    }

private:
    class Stream final : public sound::Stream {
    public:
        explicit Stream(ScriptedDevice& device) : _device(device) {}

        int queue(sound::Buffer& buffer) override {
            if (_device.queueError)
                return _device.queueError;
            _device.queued.push_back(&buffer);
            return setRunning(_device.running);
        }

        int start() override { return setRunning(true); }
        int stop() override { return setRunning(false); }

        int reset() override {
            for (sound::Buffer* buffer : std::exchange(_device.queued, {}))
                _device.done(*buffer);
            return stop();
        }

        int close() override {
            _device.open = false;
            return 0;
        }

    private:
        int setRunning(bool running) {
            _device.running = running;
            if (running && _device.onBusy && !_device.queued.empty())
                _device.onBusy();
            return 0;
        }

        ScriptedDevice& _device;
    };

    class Mixer final : public sound::Mixer {
    public:
        explicit Mixer(ScriptedVolume& volume) : _volume(volume) {}

        int select(sound::Line line) override { return _volume.selectErrors[_volume.selected = line]; }
        unsigned maximum() const override { return _volume.maximum; }
        int read(unsigned& value) override { return copy(_volume.value, value); }
        int write(unsigned value) override { return copy(value, _volume.value); }
        bool takeNotice() override { return std::exchange(_volume.touched, false); }
        std::vector<int> descriptors() const override { return {}; }

    private:
        int copy(unsigned from, unsigned& to) const {
            if (!_volume.error)
                to = from;
            return _volume.error;
        }

        ScriptedVolume& _volume;
    };
};

} // namespace vek::test
