#include "impl/dev/wave_headers.h"

#include <qo/logger.h>

#include <utility>

namespace vek::dev::impl {
namespace {

constexpr unsigned kDrainWaitMs = 500;

} // namespace

int WaveHeaders::prepareInput(sound::Stream& stream, unsigned bufferBytes, unsigned bufferCount, uint8_t silence) {
    makeHeaders(stream, bufferBytes, bufferCount, silence);
    _capture = true;
    for (WaveHeader& header : _allHeaders) {
        if (const int error = queue(header)) {
            QO_LOG(kDebug1, this) << "waveInAddBuffer err=" << error;
            return error;
        }
    }
    return 0;
}

void WaveHeaders::prepareOutput(sound::Stream& stream, unsigned bufferBytes, unsigned bufferCount, uint8_t silence) {
    makeHeaders(stream, bufferBytes, bufferCount, silence);
    _capture = false;
    for (WaveHeader& header : _allHeaders)
        markDone(header);
}

void WaveHeaders::makeHeaders(sound::Stream& stream, unsigned bufferBytes, unsigned bufferCount, uint8_t silence) {
    unprepareAll();
    _stream = &stream;
    _started = false;
    _allHeaders.resize(bufferCount);
    for (WaveHeader& header : _allHeaders)
        header.data.assign(bufferBytes, silence);
}

void WaveHeaders::unprepareAll() {
    const qo::sys::ScopedLock lock(_mutex);
    _doneHeaders.clear();
    _allHeaders.clear();
    _stream = nullptr;
}

void WaveHeaders::waveProc(sound::Buffer& buffer) {
    markDone(static_cast<WaveHeader&>(buffer));
    wake();
}

WaveHeader* WaveHeaders::takeDone() {
    if (WaveHeader* header = tryTakeDone())
        return header;
    _syncPoint.wait();
    return tryTakeDone();
}

// The device starts when it has every header, and stops when it has none left: an underrun or an overrun.
WaveHeader* WaveHeaders::tryTakeDone() {
    WaveHeader* header = nullptr;
    bool ranDry = false;
    if (const qo::sys::ScopedLock lock(_mutex); !_doneHeaders.empty()) {
        ranDry = allDone();
        header = _doneHeaders.front();
        _doneHeaders.pop_front();
    }

    if (!header)
        start();
    else if (ranDry)
        stop();
    return header;
}

void WaveHeaders::putBack(WaveHeader& header) {
    const qo::sys::ScopedLock lock(_mutex);
    _doneHeaders.push_front(&header);
}

void WaveHeaders::markDone(WaveHeader& header) {
    const qo::sys::ScopedLock lock(_mutex);
    _doneHeaders.push_back(&header);
}

int WaveHeaders::queue(WaveHeader& header) {
    header.clear();
    const int error = _stream->queue(header);
    if (error)
        putBack(header);
    return error;
}

bool WaveHeaders::drain() {
    start();
    if (allDone())
        return true;
    _syncPoint.wait(kDrainWaitMs);
    return allDone();
}

bool WaveHeaders::allDone() {
    const qo::sys::ScopedLock lock(_mutex);
    return _doneHeaders.size() == _allHeaders.size();
}

// A stream that cannot start or stop has lost its device, which the next `queue` reports.
void WaveHeaders::start() {
    if (!std::exchange(_started, true))
        _stream->start();
}

void WaveHeaders::stop() {
    if (!std::exchange(_started, false))
        return;
    _stream->stop();
    if (_capture) // the reader has fallen behind, and is better off with fresh audio
        for (WaveHeader& header : _allHeaders)
            header.clear();
}

} // namespace vek::dev::impl
