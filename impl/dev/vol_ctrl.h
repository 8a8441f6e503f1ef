#pragma once

#include "platform/sound/driver.h"

#include <vek/dev.h>

#include <boost/enable_shared_from_this.hpp>

namespace vek::dev::impl {

struct VolumeCtrlContext;

class VolumeCtrl final : public IVolumeCtrl, public boost::enable_shared_from_this<VolumeCtrl> {
public:
    VolumeCtrl(sound::Driver& driver, bool capture, qo::ByteArray uuid)
        : _driver(driver), _capture(capture), _uuid(std::move(uuid)) {}

    bool isCapture() const override { return _capture; }
    qo::ByteArray uuid() const override { return _uuid; }
    bool open(boost::weak_ptr<IVolumeListener> listener) override;
    void close() override;
    bool opened() const override { return _mixer != nullptr; }
    unsigned volume() const override;
    void setVolume(unsigned percent) override;

    // For `dispatchNotices`, while the control is open.
    const sound::Mixer* mixer() const { return _mixer.get(); }
    /// Takes over a value that was set elsewhere; false when there is none.
    bool followMixer();

private:
    sound::Driver& _driver;
    bool _capture;
    qo::ByteArray _uuid;
    std::unique_ptr<sound::Mixer> _mixer;
    unsigned _value = 0; ///< In the mixer's units, as last read, set or notified.
    boost::shared_ptr<VolumeCtrlContext> _context;
};

} // namespace vek::dev::impl
