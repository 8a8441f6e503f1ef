#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vek::sound {

enum class Direction { kCapture, kRender };

struct StreamSetup {
    Direction direction;
    unsigned sampleRate;
    unsigned bitsPerSample; ///< 8-bit samples are unsigned; wider ones are signed and little-endian.
    unsigned channels;
    unsigned bufferBytes; ///< The size of every buffer: a whole number of frames.
    unsigned bufferCount; ///< The most buffers that will be queued at once.
};

/// From being queued until it comes back, a buffer must be left alone.
struct Buffer {
    std::vector<uint8_t> data;
    size_t recorded = 0; ///< The bytes of `data` that a capture stream has filled.
};

/// Takes a buffer back. It runs on any thread, one call at a time, and must not call the stream.
using BufferDone = std::function<void(Buffer&)>;

/// An open device, which fills or plays the buffers queued with it and hands each back once, in order.
///
/// It recovers from underruns and overruns by itself. When the device disappears every buffer comes back, and `queue`,
/// `start` and `stop` fail from then on. Results are 0 or a negative `errno` value.
class Stream {
public:
    virtual ~Stream() = default;

    /// A buffer that is refused does not come back.
    virtual int queue(Buffer& buffer) = 0;

    /// No buffer moves before this.
    virtual int start() = 0;

    /// Pauses the stream. Its buffers stay queued.
    virtual int stop() = 0;

    /// Stops the stream and hands every queued buffer back before it returns.
    virtual int reset() = 0;

    /// Releases the device, as the destructor does. Nothing comes back after this, and nothing else may be called.
    virtual int close() = 0;
};

} // namespace vek::sound
