// The capture and render devices.
#pragma once

#include "impl/dev/wave_headers.h"
#include "platform/sound/driver.h"

#include <vek/dev.h>

#include <atomic>

namespace vek::dev::impl {

/// What the two directions have in common.
class WaveIODevice : public IDevice {
public:
    bool isCapture() const final { return _capture; }
    qo::ByteArray uuid() const final { return _uuid; }
    bool open(const Format& format, unsigned bufferBytes, unsigned bufferCount) final;
    void close() final;
    bool opened() const final { return _handle != nullptr; }
    void interrupt() final;

protected:
    WaveIODevice(sound::Driver& driver, bool capture, qo::ByteArray uuid)
        : _driver(driver), _capture(capture), _uuid(std::move(uuid)) {}

    /// Consumes the interrupt, so the caller must end when it gives true.
    bool takeInterrupt() { return _interrupted.exchange(false); }

    WaveHeaders _headers;
    Format _format;

private:
    sound::Driver& _driver;
    bool _capture;
    qo::ByteArray _uuid;
    std::unique_ptr<sound::Stream> _handle;
    std::atomic<bool> _interrupted = false;
};

class WaveIOSource final : public WaveIODevice, public ISource {
public:
    WaveIOSource(sound::Driver& driver, const qo::ByteArray& uuid) : WaveIODevice(driver, true, uuid) {}
    ~WaveIOSource() override { close(); }

    Format format() const override { return _format; }
    unsigned read(void* buffer, unsigned bytes) override;
};

class WaveIORender final : public WaveIODevice, public IRender {
public:
    WaveIORender(sound::Driver& driver, const qo::ByteArray& uuid) : WaveIODevice(driver, false, uuid) {}
    ~WaveIORender() override { close(); }

    Format format() const override { return _format; }
    unsigned write(const void* buffer, unsigned bytes) override;
    void flush() override;
};

} // namespace vek::dev::impl
