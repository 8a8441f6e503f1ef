// The bit reservoir of Layer III: the main data of a frame begins in the unused end of earlier frames.
#pragma once

#include "codecs/mpa/encoder/stream_setup.h"

#include <array>
#include <cstdint>
#include <span>

namespace vek::mpa::encoder {

inline constexpr int kMaxSideBytes = kHeaderBytes + kCrcBytes + 32;

/// A header can leave only when all bytes before it are known. Until then it waits here.
class FrameQueue {
public:
    void start(const MpaStreamSetup& stream);

    /// How far before its header the main data of the next frame begins.
    int reservoirBytes() const { return _reservoirBytes; }
    int maxReservoirBytes() const { return _maxReservoirBytes; }

    /// Adds a frame whose main data fits the reservoir and the frame. Returns how many bytes of the stream it wrote.
    int mpaL3QueueFrame(std::span<const uint8_t> sideData, std::span<const uint8_t> mainData, int frameLength,
                        uint8_t* out);

    /// Completes the open frame and one waiting frame. Returns the bytes written: 0 when nothing was left.
    int flush(uint8_t* out);

private:
    struct PendingHeader {
        std::array<uint8_t, kMaxSideBytes> sideData;
        int mainBytes; ///< The room between it and the next header.
    };

    /// The queued bytes are whole frames and a part of one, and then a new frame comes in.
    static constexpr int kShortestFrame = 24;
    static constexpr int kRingSize = kMaxQueuedBytes / kShortestFrame + 2;

    uint8_t* fill(const uint8_t* bytes, int count, uint8_t* out);
    uint8_t* releaseHeader(uint8_t* out);

    bool _vbr;
    int _sideBytes;
    int _maxReservoirBytes;

    int _reservoirBytes = 0;
    int _bytesToNextHeader = 0;
    int _ringRead = 0;
    int _pendingCount = 0;
    std::array<PendingHeader, kRingSize> _pendingHeaders;
};

} // namespace vek::mpa::encoder
