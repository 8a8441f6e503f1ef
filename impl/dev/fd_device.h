#pragma once

#include "platform/sound/driver.h"

#include <vek/dev.h>

#include <atomic>

namespace vek::dev::impl {

/// The two directions share only the jitter buffer, which locks itself, so each may have a thread of its own:
///
///     write -> converter ------+-------> adapter -> render device
///                              v
///                        jitter buffer
///                              v
///     read <- converter <- conditioner <- adapter <- capture device
class FullDuplexDevice final : public IFullDuplexDevice, public ISource, public IRender {
public:
    FullDuplexDevice(sound::Driver& driver, qo::ByteArray captureUuid, qo::ByteArray renderUuid);
    ~FullDuplexDevice() override;

    qo::ByteArray uuid(bool capture) const override { return capture ? _captureUuid : _renderUuid; }
    ISource* source() override { return this; }
    IRender* render() override { return this; }
    bool open(const Format& user) override;
    void close() override;
    bool opened() const override { return _capture && _render; }
    void interrupt(bool capture) override;
    void setKelsinFlags(unsigned flags) override { _kelsinFlags = flags; }
    unsigned kelsinFlags() const override { return _kelsinFlags; }

    Format format() const override { return _format; }
    unsigned read(void* buffer, unsigned bytes) override;
    unsigned write(const void* buffer, unsigned bytes) override;
    void flush() override;

private:
    struct CaptureSide;
    struct RenderSide;

    bool captureFrame();
    void cancelEcho(qo::ByteArray& frame);
    bool renderFrame(std::span<const uint8_t> userFrame);

    sound::Driver& _driver;
    qo::ByteArray _captureUuid;
    qo::ByteArray _renderUuid;
    std::atomic<unsigned> _kelsinFlags = 0;

    // These last from `open` to `close`.
    Format _format;
    std::unique_ptr<CaptureSide> _capture;
    std::unique_ptr<RenderSide> _render;
    boost::shared_ptr<IJitterBuffer> _jitterBuffer; ///< The frames played, until they serve as the echo reference.
};

} // namespace vek::dev::impl
