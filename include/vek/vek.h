// The stream model: audio moves as PCM bytes from a source to a render.
//
// Operations fail through their result (false, 0 bytes, a null pointer); nothing is thrown but a failed allocation.
// An object with `open`, `close` and `opened` comes closed from its factory; `open` first closes, a failed `open`
// leaves it closed, and the destructor closes. An object that serves several interfaces hands out its other faces
// through `source`, `render` and `randomAccess`, as plain pointers that are valid while it lives; a dynamic cast of
// its shared pointer gives a face that owns it.
#pragma once

#include <qo/base.h>
#include <qo/func.h>
#include <qo/string.h>
#include <vek/array.h>
#include <vek/wave_format.h>

#include <cstdint>

namespace vek {

/// Describes interleaved PCM.
struct VEK_API Format {
    uint32_t sampleRate = 0;    ///< In Hz.
    uint32_t bitsPerSample = 0; ///< 8: unsigned bytes, silent at 128. 16: signed little-endian words.
    uint32_t channels = 0;

    constexpr bool valid() const { return sampleRate != 0 && bitsPerSample != 0 && channels != 0; }

    /// The size of one sample of every channel.
    constexpr unsigned frameBytes() const { return bitsPerSample / 8 * channels; }

    /// The byte that fills silence.
    constexpr uint8_t silentByte() const { return bitsPerSample == 8 ? 0x80 : 0; }

    /// The size of the whole frames in `ms` milliseconds.
    constexpr unsigned bytesForMs(unsigned ms) const {
        return static_cast<uint32_t>(uint64_t{sampleRate} * ms / 1000) * frameBytes();
    }

    friend constexpr bool operator==(const Format&, const Format&) = default;
};

constexpr WAVEFORMATEX toWaveFormat(const Format& format) {
    return {.wFormatTag = WAVE_FORMAT_PCM,
            .nChannels = static_cast<uint16_t>(format.channels),
            .nSamplesPerSec = format.sampleRate,
            .nAvgBytesPerSec = format.frameBytes() * format.sampleRate,
            .nBlockAlign = static_cast<uint16_t>(format.frameBytes()),
            .wBitsPerSample = static_cast<uint16_t>(format.bitsPerSample),
            .cbSize = 0};
}

/// A producer of audio, for one thread at a time. One that can be rewound is also a `qo::func::IRandomAccess`.
class VEK_API ISource : public IBase {
public:
    /// The format of what `read` delivers.
    virtual Format format() const = 0;

    /// Copies up to `bytes` bytes into `buffer` and returns how many. A device waits until the buffer is full; a file
    /// gives fewer at its end or after a failure. 0 means that nothing more comes now: the data has ended, the object
    /// is closed, or the device was interrupted.
    virtual unsigned read(void* buffer, unsigned bytes) = 0;
};

/// A consumer of audio, for one thread at a time.
class VEK_API IRender : public IBase {
public:
    /// The format that `write` expects.
    virtual Format format() const = 0;

    /// Returns how many bytes were taken; 0 after a failure or while the object is closed.
    virtual unsigned write(const void* buffer, unsigned bytes) = 0;

    /// Waits until everything written has been played or stored.
    virtual void flush() = 0;
};

struct VEK_API JitterPacket {
    uint16_t sequence = 0;                 ///< Gives the order of play-out, also across its wrap.
    uint32_t timestamp = 0;                ///< The position of the first sample, in samples.
    bool marker = false;                   ///< The packet starts a talk burst.
    boost::shared_ptr<qo::ByteArray> data; ///< Never copied or looked into.
};

/// Puts packets of audio back in order and evens out their arrival. Any thread may call it.
///
/// Play-out begins when the oldest packet has waited half of the buffer's length, and so does each talk burst. The
/// length grows when twice the jitter comes near 80% of it or a backlog exceeds it, and shrinks after five calm
/// seconds. A missing packet is not waited for, unless the sender has marked ten packets in a row: its markers are then
/// ignored, and gaps waited out instead. Time is `qo::sys::Time::tickCount`.
class VEK_API IJitterBuffer : public IBase {
public:
    /// `packetSpan` is the number of samples in a packet. Neither argument may be 0.
    static boost::shared_ptr<IJitterBuffer> New(unsigned packetSpan, unsigned sampleRate);

    virtual unsigned packetSpan() const = 0;
    virtual unsigned sampleRate() const = 0;

    /// Empties the buffer and bounds its length, by 60 and 240 ms at first. To lose no packet of a line's first
    /// seconds, make `minMs` twice its jitter.
    virtual void setDelay(unsigned minMs, unsigned maxMs) = 0;
    virtual void getDelay(unsigned& minMs, unsigned& maxMs) const = 0;

    /// Drops a packet whose sequence number is stored already. A full buffer (the packets of `maxMs` and one more, but
    /// 20 at least) drops its oldest packet, and all of them when it stays full for more than 20 writes.
    virtual void write(const JitterPacket& packet) = 0;

    /// Gives the oldest packet that is not more than `maxMs` behind the newest. When none is due it returns false and
    /// leaves `packet` alone.
    virtual bool read(JitterPacket& packet) = 0;

    /// Empties the buffer and keeps its bounds.
    virtual void reset() = 0;
};

/// A sound that plays on a thread of its own until it ends, is stopped, or its last handle is released. Any thread may
/// call these operations.
///
/// The sound plays `repeat` times; once when that is 0, or when its source cannot be rewound. It moves in chunks of
/// 20 ms: the last of each repetition is filled up with silence, and `pauseMs` is rounded down to whole chunks. A
/// repetition that gives no audio ends the sound, as the last one does, unless a pause of a chunk at least follows it.
///
/// It also ends, without a report, when the render takes less than a chunk, as a device that has disappeared does. A
/// host that must know brings its own device, and afterwards tries whether that still takes a buffer.
class VEK_API ISoundPlay {
public:
    /// Plays a file that `mmf::IMMFileSource` can read. Null when the file or the device does not open.
    static boost::shared_ptr<ISoundPlay> play(const qo::String& path, unsigned repeat, unsigned pauseMs);

    /// Plays on the device chosen with `setRenderDevice`. Null when `source` is null or the device does not open.
    static boost::shared_ptr<ISoundPlay> play(boost::shared_ptr<ISource> source, unsigned repeat, unsigned pauseMs);

    /// Plays into `render`, which must have the source's format. The playback has both to itself until it ends, and
    /// then releases them. Null when either is null, or when 20 ms of the format hold no byte.
    static boost::shared_ptr<ISoundPlay> play(boost::shared_ptr<ISource> source, boost::shared_ptr<IRender> render,
                                              unsigned repeat, unsigned pauseMs);

    /// Chooses the device of later sounds by its identifier (see `dev::IDevice::Enum`); the default device at first.
    static void setRenderDevice(const qo::ByteArray& uuid);

    /// Stops every sound. Their handles stay valid.
    static void stopAll();

    /// Returns when the playback has ended. It interrupts devices, and does not flush the render.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    /// How much of the current repetition has been read, in percent; 0 when the source has no random access.
    virtual unsigned progress() const = 0;

    virtual ~ISoundPlay() = default;
};

} // namespace vek
