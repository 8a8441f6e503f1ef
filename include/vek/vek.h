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

} // namespace vek
