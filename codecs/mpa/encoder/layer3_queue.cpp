/*
 * Interleaves frame headers with main data that may begin ahead of its own header. A queued frame
 * adds its room to the reservoir, its main data goes straight out, and a waiting header leaves
 * once the room before it is used up. `_reservoirBytes` stays equal to `_bytesToNextHeader` plus
 * the `mainBytes` of the waiting headers. `start` comes first, and at the end `flush` is repeated
 * until it returns 0.
 */
#include "codecs/mpa/encoder/layer3_queue.h"

#include <algorithm>

namespace vek::mpa::encoder {

void FrameQueue::start(const MpaStreamSetup& stream) {
    const int limit = reservoirLimitOf(stream.header);
    _vbr = stream.vbr;
    _sideBytes = sideBytesOf(stream.header);

    // Frames that are nearly all side information would have to queue by the hundred to fill the reservoir.
    const int queueable = kMaxQueuedBytes * (stream.frameLength - _sideBytes) / stream.frameLength;
    _maxReservoirBytes = _vbr ? limit : std::min(limit, queueable);
}

int FrameQueue::mpaL3QueueFrame(std::span<const uint8_t> sideData, std::span<const uint8_t> mainData, int frameLength,
                                uint8_t* out) {
    PendingHeader& header = _pendingHeaders[(_ringRead + _pendingCount++) % kRingSize];
    std::ranges::copy(sideData, header.sideData.begin());
    header.mainBytes = frameLength - _sideBytes;
    _reservoirBytes += header.mainBytes;

    uint8_t* end = fill(mainData.data(), static_cast<int>(mainData.size()), out);
    // At a variable rate no header outlasts its own call: zeros close the open frame, and `fill`
    // then releases the header.
    if (_vbr && _pendingCount > 0)
        end = fill(nullptr, _bytesToNextHeader, end);
    // Room beyond the limit is given up as zeros: with 620 bytes free and a limit of 500, 120 are
    // written.
    end = fill(nullptr, std::max(_reservoirBytes - _maxReservoirBytes, 0), end);
    return static_cast<int>(end - out);
}

int FrameQueue::flush(uint8_t* out) {
    uint8_t* end = std::fill_n(out, _bytesToNextHeader, 0);
    _reservoirBytes -= _bytesToNextHeader;
    if (_pendingCount > 0) {
        end = releaseHeader(end);
        end = std::fill_n(end, _bytesToNextHeader, 0);
        _reservoirBytes -= _bytesToNextHeader;
    }
    _bytesToNextHeader = 0;
    return static_cast<int>(end - out);
}

/// Writes `count` bytes of the reservoir, zeros if `bytes` is null, and each header that is reached on the way.
uint8_t* FrameQueue::fill(const uint8_t* bytes, int count, uint8_t* out) {
    for (int done = 0;; out = releaseHeader(out)) {
        const int run = std::min(_bytesToNextHeader, count - done);
        out = bytes ? std::copy_n(bytes + done, run, out) : std::fill_n(out, run, 0);
        done += run;
        _bytesToNextHeader -= run;
        _reservoirBytes -= run;
        // Room left means that the bytes have run out. Without any, the next header leaves at
        // once, even if no bytes follow it.
        if (_bytesToNextHeader > 0 || _pendingCount == 0)
            return out;
    }
}

uint8_t* FrameQueue::releaseHeader(uint8_t* out) {
    const PendingHeader& header = _pendingHeaders[_ringRead];
    _ringRead = (_ringRead + 1) % kRingSize;
    --_pendingCount;
    _bytesToNextHeader = header.mainBytes;
    return std::copy_n(header.sideData.begin(), _sideBytes, out);
}

} // namespace vek::mpa::encoder
