#include "platform/sound/alsa_transfer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vek::sound {
namespace {

using Seconds = std::chrono::duration<double>;

/// True for an underrun, an overrun and a machine that has slept. The device can be prepared again after these.
bool isBreak(Frames result) {
    return result == -EPIPE || result == -ESTRPIPE;
}

int prepareIfHalted(snd_pcm_t* pcm) {
    return snd_pcm_state(pcm) == SND_PCM_STATE_SETUP ? snd_pcm_prepare(pcm) : 0;
}

int startIfPrepared(snd_pcm_t* pcm) {
    return snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED ? snd_pcm_start(pcm) : 0;
}

class Capture final : public Transfer {
public:
    explicit Capture(const Ring& ring) : _ring(ring) {}

    Frames advance(BufferQueue& queue) override {
        if (const int error = prepareIfHalted(_ring.pcm); error < 0)
            return error;
        if (const int error = startIfPrepared(_ring.pcm); error < 0)
            return error;

        while (!queue.buffers.empty()) {
            // A sound server delivers in bursts, which could empty a short queue before its reader has had a turn and
            // so pass for an overrun. The last buffer therefore takes as long as it would on a card.
            if (const Frames early = queue.buffers.size() == 1 ? _ring.framesUntil(_nextDue) : 0; early > 0)
                return early;

            Buffer& buffer = *queue.buffers.front();
            const Frames wanted = _ring.bufferFrames - static_cast<Frames>(buffer.recorded) / _ring.frameBytes;
            const Frames got = snd_pcm_readi(_ring.pcm, &buffer.data[buffer.recorded], wanted);
            if (got == -EAGAIN)
                return _ring.period / 2;
            if (got < 0)
                return isBreak(got) ? snd_pcm_prepare(_ring.pcm) : got;
            buffer.recorded += got * _ring.frameBytes;
            if (got < wanted)
                return std::min(wanted - got, _ring.period);
            queue.returnFirst();
            _nextDue = Clock::now() + _ring.lengthOf(_ring.bufferFrames);
        }
        return 0;
    }

    int halt() override { return snd_pcm_drop(_ring.pcm); }

private:
    Ring _ring;
    Clock::time_point _nextDue;
};

class Playback final : public Transfer {
public:
    explicit Playback(const Ring& ring) : _ring(ring) { _block.reserve(ring.size * ring.frameBytes); }

    Frames advance(BufferQueue& queue) override {
        const Frames result = feed(queue);
        return isBreak(result) ? playOut(queue) : result;
    }

    int halt() override {
        _sent = 0;
        _silentAt = {};
        return snd_pcm_drop(_ring.pcm);
    }

private:
    Frames feed(BufferQueue& queue) {
        if (const int error = prepareIfHalted(_ring.pcm); error < 0)
            return error;
        const Frames room = snd_pcm_avail(_ring.pcm);
        if (room < 0)
            return room;
        const Frames written = send(queue, std::min(room, _ring.size));
        if (written < 0)
            return written;
        if (const int error = startIfPrepared(_ring.pcm); error < 0)
            return error;

        Frames delay = 0;
        if (const int error = snd_pcm_delay(_ring.pcm, &delay); error < 0)
            return error;
        // A sound server only estimates its delay, but what it has not yet taken is certainly unheard.
        const Frames inRing = std::max<Frames>(_ring.size - room, 0) + written;
        const Frames unheard = std::max(delay, inRing);
        _silentAt = Clock::now() + _ring.lengthOf(unheard);

        // A device whose own latency is longer than the queue would starve if every buffer waited to be heard. The
        // last one always does, and so answers for those before it.
        returnPlayed(queue, std::min(unheard, inRing + _ring.queueFrames / 2), 1);
        returnPlayed(queue, unheard, 0);
        return _ring.period / 2;
    }

    /// Writes in one piece, because the device starts with the first write and must not run dry before a second.
    Frames send(const BufferQueue& queue, Frames room) {
        const Frames end = std::min(_sent + room, static_cast<Frames>(queue.buffers.size()) * _ring.bufferFrames);
        if (end == _sent)
            return 0;
        _block.clear();
        for (Frames at = _sent, count = 0; at < end; at += count) {
            const Frames offset = at % _ring.bufferFrames;
            count = std::min(_ring.bufferFrames - offset, end - at);
            const uint8_t* first = &queue.buffers[at / _ring.bufferFrames]->data[offset * _ring.frameBytes];
            _block.insert(_block.end(), first, first + count * _ring.frameBytes);
        }
        const Frames written = snd_pcm_writei(_ring.pcm, _block.data(), end - _sent);
        if (written < 0)
            return written == -EAGAIN ? 0 : written;
        _sent += written;
        _silentAt = std::max(_silentAt, Clock::now()) + _ring.lengthOf(written);
        return written;
    }

    /// The ring has run dry, but its last frames may still be on their way to the loudspeaker, and preparing the
    /// device again would cut them off. It reports no delay in this state, so the clock has to tell.
    Frames playOut(BufferQueue& queue) {
        const Frames unheard = _ring.framesUntil(_silentAt);
        returnPlayed(queue, unheard, 0);
        if (unheard > 0 || queue.buffers.empty())
            return std::min(unheard, _ring.period);
        return snd_pcm_prepare(_ring.pcm);
    }

    /// Returns the buffers that lie wholly before the last `unheard` frames sent, but leaves `keep` in the queue.
    void returnPlayed(BufferQueue& queue, Frames unheard, size_t keep) {
        for (; queue.buffers.size() > keep && _sent - unheard >= _ring.bufferFrames; _sent -= _ring.bufferFrames)
            queue.returnFirst();
    }

    Ring _ring;
    std::vector<uint8_t> _block;
    Frames _sent = 0;            ///< How much of the queue, from its front, the device has been given.
    Clock::time_point _silentAt; ///< When the last of that will have been heard.
};

} // namespace

Clock::duration Ring::lengthOf(Frames frames) const {
    return std::chrono::ceil<Clock::duration>(Seconds(frames) / sampleRate);
}

Frames Ring::framesUntil(Clock::time_point moment) const {
    const double seconds = std::max(Seconds(moment - Clock::now()).count(), 0.0);
    return static_cast<Frames>(std::ceil(seconds * sampleRate));
}

std::unique_ptr<Transfer> makeTransfer(Direction direction, const Ring& ring) {
    if (direction == Direction::kCapture)
        return std::make_unique<Capture>(ring);
    return std::make_unique<Playback>(ring);
}

} // namespace vek::sound
