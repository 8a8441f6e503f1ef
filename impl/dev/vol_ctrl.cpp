#include "impl/dev/vol_ctrl.h"

#include "impl/dev/device_list.h"

#include <qo/logger.h>

#include <boost/make_shared.hpp>

#include <cerrno>
#include <climits>

namespace vek::dev {
namespace impl {

/// Lives while a control is open with a listener, and keeps neither of them alive.
struct VolumeCtrlContext {
    boost::weak_ptr<VolumeCtrl> self;
    boost::weak_ptr<IVolumeListener> listener;
};

} // namespace impl

namespace {

thread_local std::vector<boost::weak_ptr<impl::VolumeCtrlContext>> contextsOfThisThread;

bool getMixerLineControls(sound::Mixer& mixer, sound::Line line) {
    const int error = mixer.select(line);
    if (error == -ENOENT && line == sound::Line::kSource)
        QO_LOG(kDebug1) << "getMixerLineControls\tmxline.cConnections=0";
    else if (error == -ENOENT)
        QO_LOG(kDebug1) << "getMixerLineControls\tmixerGetLineInfo err=" << error;
    else if (error)
        QO_LOG(kDebug1) << "getMixerLineControls\tmixerGetLineControls err=" << error;
    return error == 0;
}

bool readControlValue(sound::Mixer& mixer, unsigned& value) {
    const int error = mixer.read(value);
    if (error)
        QO_LOG(kDebug1) << "mixerGetControlDetails err=" << error;
    return error == 0;
}

bool writeControlValue(sound::Mixer& mixer, unsigned value) {
    const int error = mixer.write(value);
    if (error)
        QO_LOG(kDebug1) << "mixerSetControlDetails err=" << error;
    return error == 0;
}

/// value * to / from, rounded to nearest with halves down.
unsigned rescale(unsigned value, unsigned from, unsigned to) {
    const uint64_t product = uint64_t{value} * to;
    return std::min<uint64_t>(product / from + (product % from > from / 2 ? 1 : 0), UINT_MAX);
}

/// Null once the control has been closed.
boost::shared_ptr<impl::VolumeCtrl> controlOf(const boost::weak_ptr<impl::VolumeCtrlContext>& context) {
    const auto alive = context.lock();
    return alive ? alive->self.lock() : nullptr;
}

unsigned callListeners() {
    unsigned called = 0;
    const auto contexts = contextsOfThisThread; // a listener may open and close controls
    for (const auto& context : contexts) {
        const auto control = controlOf(context);
        if (!control || !control->followMixer())
            continue;
        if (const auto listener = context.lock()->listener.lock()) {
            listener->volumeChanged(control);
            ++called;
        }
    }
    return called;
}

void waitForMixers(std::chrono::milliseconds timeout) {
    std::vector<boost::shared_ptr<impl::VolumeCtrl>> held; // another thread may release a control meanwhile
    std::vector<const sound::Mixer*> mixers;
    for (const auto& context : contextsOfThisThread)
        if (const auto control = controlOf(context))
            mixers.push_back(held.emplace_back(control)->mixer());
    sound::waitForNotice(mixers, timeout);
}

} // namespace

namespace impl {

bool VolumeCtrl::open(boost::weak_ptr<IVolumeListener> listener) {
    close();
    const auto name = waveDeviceId(_driver, _capture, _uuid);
    if (!name) {
        QO_LOG(kDebug1, this) << "device not found";
        return false;
    }

    std::unique_ptr<sound::Mixer> mixer;
    if (const int error = _driver.openMixer(*name, directionOf(_capture), mixer)) {
        QO_LOG(kDebug1, this) << "mixerOpen err=" << error;
        return false;
    }
    const bool found =
        getMixerLineControls(*mixer, sound::Line::kDestination) || getMixerLineControls(*mixer, sound::Line::kSource);
    if (!found || !readControlValue(*mixer, _value))
        return false;
    _mixer = std::move(mixer);

    if (!listener.expired()) {
        _context = boost::make_shared<VolumeCtrlContext>(VolumeCtrlContext{weak_from_this(), std::move(listener)});
        std::erase_if(contextsOfThisThread, [](const auto& context) { return context.expired(); });
        contextsOfThisThread.emplace_back(_context);
    }
    return true;
}

void VolumeCtrl::close() {
    _context.reset();
    _mixer.reset();
    _value = 0;
}

unsigned VolumeCtrl::volume() const {
    return _mixer && _mixer->maximum() != 0 ? rescale(_value, _mixer->maximum(), 100) : 0;
}

void VolumeCtrl::setVolume(unsigned percent) {
    if (!_mixer)
        return;
    if (const unsigned value = rescale(percent, 100, _mixer->maximum()); writeControlValue(*_mixer, value))
        _value = value;
}

bool VolumeCtrl::followMixer() {
    unsigned value = 0;
    if (!_mixer->takeNotice() || !readControlValue(*_mixer, value) || value == _value)
        return false;
    _value = value;
    return true;
}

} // namespace impl

boost::shared_ptr<IVolumeCtrl> IVolumeCtrl::New(bool capture, const qo::ByteArray& uuid) {
    return boost::make_shared<impl::VolumeCtrl>(sound::systemDriver(), capture, uuid);
}

unsigned dispatchNotices(unsigned timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const unsigned called = callListeners();
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (called > 0 || remaining.count() <= 0)
            return called;
        waitForMixers(remaining);
    }
}

} // namespace vek::dev
