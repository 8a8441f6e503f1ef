// Moving audio between queued buffers and the ring buffer of an ALSA device.
#pragma once

#include "platform/sound/alsa_library.h"
#include "platform/sound/stream.h"

#include <chrono>
#include <deque>
#include <memory>

namespace vek::sound {

using Clock = std::chrono::steady_clock;
using Frames = snd_pcm_sframes_t;

/// A configured device and its dimensions.
struct Ring {
    snd_pcm_t* pcm;
    unsigned sampleRate;
    Frames frameBytes;
    Frames size;
    Frames period;
    Frames bufferFrames; ///< The length of one of the caller's buffers.
    Frames queueFrames;  ///< The length of all of them.

    Clock::duration lengthOf(Frames frames) const;
    /// 0 when that moment has passed.
    Frames framesUntil(Clock::time_point moment) const;
};

struct BufferQueue {
    std::deque<Buffer*> buffers;
    BufferDone done;

    void returnFirst() {
        Buffer& first = *buffers.front();
        buffers.pop_front();
        done(first);
    }
};

class Transfer {
public:
    virtual ~Transfer() = default;

    /// Starts the device if need be, moves what can be moved without waiting, and returns the buffers that are
    /// finished. Gives the number of frames after which to come again, or a negative code when the device is lost.
    virtual Frames advance(BufferQueue& queue) = 0;

    /// Stops the device and empties its ring.
    virtual int halt() = 0;
};

std::unique_ptr<Transfer> makeTransfer(Direction direction, const Ring& ring);

} // namespace vek::sound
