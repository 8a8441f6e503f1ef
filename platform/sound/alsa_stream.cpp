/*
 * Opens an ALSA device and keeps audio moving between it and the caller's buffers.
 * `openAlsaStream` checks the setup, opens the device, settles the size of its ring and passes
 * both to an `AlsaStream`. That object's thread calls `Transfer::advance` while the stream runs
 * and buffers are queued, then sleeps for as long as the transfer asks. `queue`, `start` and
 * `close` wake it early. An error from the transfer is kept in `_failure` and sends the queued
 * buffers back.
 */
#include "platform/sound/alsa_stream.h"

#include "platform/sound/alsa_library.h"
#include "platform/sound/alsa_transfer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace vek::sound {
namespace {

using PcmHandle = std::unique_ptr<snd_pcm_t, int (*)(snd_pcm_t*)>;

// ALSA would convert any format, so the header of a small file could ask for buffers of gigabytes.
constexpr unsigned kHighestRate = 768'000;
// At both limits a 32-bit capture ring of 500 ms is 384,000 frames of 512 bytes, about 197 MB.
constexpr unsigned kMostChannels = 128;

constexpr Frames kShortestPeriodMs = 2;
constexpr Frames kLongestPeriodMs = 20;
constexpr Frames kFewestPeriods = 4;
/// A long capture ring adds no latency, and bridges the times when the stream's thread gets no processor.
constexpr Frames kCaptureRingMs = 500;
// `advance` may ask for a pause of 0 frames, which without this limit would turn the thread's loop
// into a busy one.
constexpr Clock::duration kShortestSleep = std::chrono::milliseconds(1);

/// Runs a transfer on a thread of its own. One lock covers the device, the queue and the callback, which is what keeps
/// the buffers in order.
class AlsaStream final : public Stream {
public:
    AlsaStream(PcmHandle pcm, const Ring& ring, Direction direction, BufferDone done)
        : _pcm(std::move(pcm)), _ring(ring), _transfer(makeTransfer(direction, ring)), _queue{{}, std::move(done)},
          _thread([this] { run(); }) {}

    ~AlsaStream() override {
        // `close` empties `_pcm`, so a stream that was closed already is not joined and closed
        // again.
        if (_pcm)
            AlsaStream::close();
    }

    int queue(Buffer& buffer) override {
        const std::lock_guard lock(_mutex);
        if (_failure)
            return _failure;
        // Capture appends at this position, so a buffer that is used again has to start from 0.
        buffer.recorded = 0;
        _queue.buffers.push_back(&buffer);
        _changed.notify_one();
        return 0;
    }

    int start() override {
        const std::lock_guard lock(_mutex);
        _running = true;
        _changed.notify_one();
        return _failure;
    }

    // After a restart, playback begins the first queued buffer anew, because its transfer forgets
    // what it had sent. Capture goes on filling its first buffer where it left off.
    int stop() override {
        const std::lock_guard lock(_mutex);
        halt();
        return _failure;
    }

    int reset() override {
        const std::lock_guard lock(_mutex);
        // Comes before the buffers go back: playback counts the frames it has sent from the front
        // of the queue, and halting sets that count to 0.
        halt();
        returnAll();
        return 0;
    }

    int close() override {
        {
            const std::lock_guard lock(_mutex);
            _closing = true;
            _changed.notify_one();
        }
        // The lock must be free by now, since the thread needs it to see `_closing`. The device
        // may be closed only after the thread has ended, because the transfer uses it.
        _thread.join();
        const QuietAlsa quiet;
        return snd_pcm_close(_pcm.release());
    }

private:
    void run() {
        const QuietAlsa quiet;
        std::unique_lock lock(_mutex);
        while (!_closing) {
            // Both waits give up the lock, which is when callers get their turn. A pause of 480
            // frames at 48 kHz lasts 10 ms. After a failure the queue stays empty, so the thread
            // only waits to be closed.
            if (!_running || _queue.buffers.empty())
                _changed.wait(lock);
            else if (const Frames pause = _transfer->advance(_queue); pause < 0)
                fail(static_cast<int>(pause));
            else
                _changed.wait_for(lock, std::max(_ring.lengthOf(pause), kShortestSleep));
        }
    }

    // Needs the lock. A stream that is not running, or has failed, leaves the device alone.
    void halt() {
        const QuietAlsa quiet;
        if (std::exchange(_running, false) && !_failure)
            if (const int error = _transfer->halt(); error < 0)
                fail(error);
    }

    void fail(int error) {
        _failure = error;
        returnAll();
    }

    // The callback runs with the lock held, so a call to `queue` from inside it would lock
    // `_mutex` a second time.
    void returnAll() {
        while (!_queue.buffers.empty())
            _queue.returnFirst();
    }

    PcmHandle _pcm;
    Ring _ring;
    std::unique_ptr<Transfer> _transfer;
    BufferQueue _queue;
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _running = false;
    bool _closing = false;
    int _failure = 0;
    // Last, because the thread starts at once and uses the members above.
    std::thread _thread;
};

snd_pcm_format_t sampleFormat(unsigned bits) {
    switch (bits) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    // Packed in three bytes, to agree with the frame size that `openAlsaStream` computes from
    // `bitsPerSample / 8`.
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    case 32:
        return SND_PCM_FORMAT_S32_LE;
    default:
        return SND_PCM_FORMAT_UNKNOWN;
    }
}

bool isSupported(const StreamSetup& setup) {
    return sampleFormat(setup.bitsPerSample) != SND_PCM_FORMAT_UNKNOWN && setup.sampleRate > 0 &&
           setup.sampleRate <= kHighestRate && setup.channels > 0 && setup.channels <= kMostChannels;
}

/// Sets the format, and stores the size and period that the device grants in `ring`.
int configureHardware(const StreamSetup& setup, Ring& ring) {
    // At least one frame, since at very low rates the division gives 0.
    const auto framesIn = [&](Frames ms) { return std::max<Frames>(ms * setup.sampleRate / 1000, 1); };
    // At 48 kHz the limits are 96 and 960 frames: a buffer of 64 frames gets a period of 96, and
    // one of 4800 gets 960.
    const Frames wantedPeriod = std::clamp(ring.bufferFrames, framesIn(kShortestPeriodMs), framesIn(kLongestPeriodMs));
    const Frames wantedSize = setup.direction == Direction::kCapture ? framesIn(kCaptureRingMs) : ring.queueFrames;
    snd_pcm_uframes_t period = wantedPeriod;
    // Two playback buffers of 480 frames make a queue of 960, but four periods of 480 raise the
    // ring to 1920.
    snd_pcm_uframes_t size = std::max(wantedSize, kFewestPeriods * wantedPeriod);

    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    int error = 0;
    const auto ok = [&](int result) { return (error = std::min(result, 0)) == 0; };
    // Each call narrows what the earlier ones left open, and the first failure ends the chain with
    // its code in `error`. The period is settled before the ring, so it has the first choice.
    if (ok(snd_pcm_hw_params_any(ring.pcm, params)) &&
        ok(snd_pcm_hw_params_set_access(ring.pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED)) &&
        ok(snd_pcm_hw_params_set_format(ring.pcm, params, sampleFormat(setup.bitsPerSample))) &&
        ok(snd_pcm_hw_params_set_channels(ring.pcm, params, setup.channels)) &&
        ok(snd_pcm_hw_params_set_rate(ring.pcm, params, setup.sampleRate, 0)) &&
        ok(snd_pcm_hw_params_set_period_size_near(ring.pcm, params, &period, nullptr)) &&
        ok(snd_pcm_hw_params_set_buffer_size_near(ring.pcm, params, &size)) &&
        ok(snd_pcm_hw_params(ring.pcm, params))) {
        ring.period = static_cast<Frames>(period);
        ring.size = static_cast<Frames>(size);
    }
    return error;
}

/// A card notices an underrun only at the end of a period. Until then it is to play silence, not old audio.
int silencePlayedFrames(snd_pcm_t* pcm) {
    snd_pcm_sw_params_t* params = nullptr;
    snd_pcm_sw_params_alloca(&params);
    snd_pcm_uframes_t everything = 0;
    if (const int error = snd_pcm_sw_params_current(pcm, params); error < 0)
        return error;
    // A silence size as large as the boundary makes ALSA overwrite frames with silence once they
    // have been played.
    snd_pcm_sw_params_get_boundary(params, &everything);
    snd_pcm_sw_params_set_silence_size(pcm, params, everything);
    return snd_pcm_sw_params(pcm, params);
}

} // namespace

int openAlsaStream(const std::string& device, const StreamSetup& setup, BufferDone done,
                   std::unique_ptr<Stream>& stream) {
    const Frames frameBytes = Frames{setup.bitsPerSample / 8} * setup.channels;
    // `isSupported` has to be asked first: it refuses the sample sizes and channel counts that
    // would make `frameBytes` 0, and so a division by zero.
    if (!isSupported(setup) || setup.bufferBytes == 0 || setup.bufferBytes % frameBytes != 0)
        return -EINVAL;

    const QuietAlsa quiet;
    const bool capture = setup.direction == Direction::kCapture;
    const std::string converting = "plug:{SLAVE=\"" + device + "\"}"; // for the formats that the device lacks
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, because the transfer reads and writes with the stream's lock held, and a call
    // that waited would hold up `queue` and `stop`.
    if (const int error = snd_pcm_open(&pcm, converting.c_str(),
                                       capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        error < 0)
        return error;
    PcmHandle handle(pcm, snd_pcm_close);

    const Frames bufferFrames = setup.bufferBytes / frameBytes;
    // The two zeros are the size and period, which `configureHardware` fills in. For 16-bit
    // stereo, four buffers of 1920 bytes are 480 frames each and 1920 together.
    Ring ring{pcm, setup.sampleRate, frameBytes, 0, 0, bufferFrames, bufferFrames * setup.bufferCount};
    if (const int error = configureHardware(setup, ring); error < 0)
        return error;
    if (const int error = capture ? 0 : silencePlayedFrames(pcm); error < 0)
        return error;
    stream = std::make_unique<AlsaStream>(std::move(handle), ring, setup.direction, std::move(done));
    return 0;
}

} // namespace vek::sound
