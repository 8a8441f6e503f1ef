#include "impl/dev/device.h"

#include "impl/dev/device_list.h"

#include <qo/logger.h>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace vek::dev {
namespace impl {

bool WaveIODevice::open(const Format& format, unsigned bufferBytes, unsigned bufferCount) {
    close();
    // A lone capture buffer would count as an overrun every time it came back.
    if (bufferBytes == 0 || bufferCount < (_capture ? 2 : 1)) {
        QO_LOG(kDebug1, this) << "cannot work with " << bufferCount << " buffers of " << bufferBytes << " bytes";
        return false;
    }

    const std::string name = waveDeviceId(_driver, _capture, _uuid).value_or(sound::kDefaultDevice);
    const sound::StreamSetup setup{directionOf(_capture), format.sampleRate, format.bitsPerSample,
                                   format.channels,       bufferBytes,       bufferCount};
    const auto done = [this](sound::Buffer& buffer) { _headers.waveProc(buffer); };
    if (const int error = _driver.openStream(name, setup, done, _handle)) {
        QO_LOG(kDebug1, this) << (_capture ? "waveInOpen err =" : "waveOutOpen err=") << error;
        return false;
    }
    QO_LOG(kDebug3) << (_capture ? "WIM_OPEN" : "WOM_OPEN");

    if (!_capture) {
        _headers.prepareOutput(*_handle, bufferBytes, bufferCount, format.silentByte());
    } else if (_headers.prepareInput(*_handle, bufferBytes, bufferCount, format.silentByte()) != 0) {
        close();
        return false;
    }
    _interrupted = false;
    _format = format;
    return true;
}

void WaveIODevice::close() {
    if (!_handle)
        return;
    if (const int error = _handle->stop())
        QO_LOG(kDebug1, this) << (_capture ? "waveInStop err=" : "waveOutPause err=") << error;
    if (const int error = _handle->reset())
        QO_LOG(kDebug1, this) << (_capture ? "waveInReset err=" : "waveOutReset err=") << error;
    if (const int error = _handle->close())
        QO_LOG(kDebug1, this) << (_capture ? "waveInClose err=" : "waveOutClose err=") << error;
    QO_LOG(kDebug3) << (_capture ? "WIM_CLOSE" : "WOM_CLOSE");
    _handle.reset();
    _headers.unprepareAll();
}

void WaveIODevice::interrupt() {
    _interrupted = true;
    _headers.wake();
}

unsigned WaveIOSource::read(void* buffer, unsigned bytes) {
    if (!opened() || takeInterrupt())
        return 0;

    unsigned delivered = 0;
    while (delivered < bytes && !takeInterrupt()) {
        WaveHeader* header = _headers.takeDone();
        if (!header)
            continue;

        const size_t count = std::min<size_t>(header->recorded - header->offset, bytes - delivered);
        if (buffer)
            std::copy_n(&header->data[header->offset], count, static_cast<uint8_t*>(buffer) + delivered);
        header->offset += count;
        delivered += count;

        if (header->offset < header->recorded) {
            _headers.putBack(*header);
        } else if (const int error = _headers.queue(*header)) {
            QO_LOG(kDebug1, this) << "waveInAddBuffer err=" << error;
            break;
        }
    }
    return delivered;
}

unsigned WaveIORender::write(const void* buffer, unsigned bytes) {
    if (!opened() || takeInterrupt())
        return 0;

    unsigned taken = 0;
    while (taken < bytes && !takeInterrupt()) {
        WaveHeader* header = _headers.takeDone();
        if (!header)
            continue;

        const size_t count = std::min<size_t>(header->data.size() - header->offset, bytes - taken);
        if (buffer)
            std::copy_n(static_cast<const uint8_t*>(buffer) + taken, count, &header->data[header->offset]);
        else
            std::fill_n(&header->data[header->offset], count, _format.silentByte());
        header->offset += count;

        if (header->offset < header->data.size()) {
            _headers.putBack(*header);
        } else if (const int error = _headers.queue(*header)) {
            QO_LOG(kDebug1, this) << "waveOutWrite err=" << error;
            break;
        }
        taken += count;
    }
    return taken;
}

void WaveIORender::flush() {
    bool drained = !opened();
    while (!drained && !takeInterrupt())
        drained = _headers.drain();
}

} // namespace impl

boost::shared_ptr<IDevice> IDevice::New(bool capture, const qo::ByteArray& uuid) {
    if (capture)
        return boost::make_shared<impl::WaveIOSource>(sound::systemDriver(), uuid);
    return boost::make_shared<impl::WaveIORender>(sound::systemDriver(), uuid);
}

} // namespace vek::dev
