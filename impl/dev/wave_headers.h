// The buffer queue of one open device, with the rules that start and stop the device.
#pragma once

#include "platform/sound/stream.h"

#include <qo/sys.h>

#include <deque>

namespace vek::dev::impl {

struct WaveHeader : sound::Buffer {
    size_t offset = 0; ///< The bytes already read from `data`, or written into it.

    void clear() { offset = recorded = 0; }
};

/// Every header is in one of three places: back here, queued with the driver, or with the caller that took it.
///
/// One thread takes and queues headers while the driver's returns them. The driver is never called under the lock,
/// because it holds a lock of its own when it calls `waveProc`.
class WaveHeaders {
public:
    /// Makes the headers and queues them all. Returns the driver's error code.
    int prepareInput(sound::Stream& stream, unsigned bufferBytes, unsigned bufferCount, uint8_t silence);
    /// Makes the headers and keeps them all, free to be filled.
    void prepareOutput(sound::Stream& stream, unsigned bufferBytes, unsigned bufferCount, uint8_t silence);
    /// Frees the headers, none of which may be with the driver.
    void unprepareAll();

    /// The driver's callback.
    void waveProc(sound::Buffer& buffer);

    /// The oldest header that is back. When there is none it waits for the driver or for `wake`, and may give null.
    WaveHeader* takeDone();
    /// Makes a header that was taken the next to be taken.
    void putBack(WaveHeader& header);
    /// Hands a header to the driver and returns its error code. One that it refuses is put back empty.
    int queue(WaveHeader& header);

    /// Lets the output play for a while. True when every header is back.
    bool drain();

    /// Ends the wait of `takeDone` or `drain`, the present one or else the next. Any thread may call it.
    void wake() { _syncPoint.signal(); }

private:
    void makeHeaders(sound::Stream& stream, unsigned bufferBytes, unsigned bufferCount, uint8_t silence);
    WaveHeader* tryTakeDone();
    void markDone(WaveHeader& header);
    bool allDone();
    void start();
    void stop();

    sound::Stream* _stream = nullptr;
    bool _capture = false;
    bool _started = false;
    std::vector<WaveHeader> _allHeaders;
    std::deque<WaveHeader*> _doneHeaders;
    qo::sys::Mutex _mutex; ///< Guards `_doneHeaders`.
    qo::sys::SyncPoint _syncPoint;
};

} // namespace vek::dev::impl
