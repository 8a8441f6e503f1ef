// The machine's sound devices: capture, playback, both at once with echo cancelling, and their volume.
//
// A device is named by the identifier that `IDevice::Enum` gives for it. Any other identifier, the empty one above all,
// means the default device of the direction. Why a device does not open is logged at the level `kDebug1`.
#pragma once

#include <vek/vek.h>

#include <boost/weak_ptr.hpp>

namespace vek {

namespace dev {

struct VEK_API NameAndUUID {
    qo::String name;
    qo::ByteArray uuid; ///< 16 bytes that stay the same from run to run; empty for the default device.
};

} // namespace dev

extern template class TArray<dev::NameAndUUID>;

namespace dev {

/// A capture device, which is also an `ISource`, or a render device, which is also an `IRender`; a dynamic cast gives
/// that face. One thread at a time reads or writes, and `open` and `close` must not run meanwhile.
///
/// Audio moves through a queue of buffers:
/// - Capture starts with the first `read`. When the reader falls a whole queue behind, what was recorded is dropped.
///   A null buffer discards the audio.
/// - Playback starts when a `write` finds the queue full, or with a `flush`, and pauses when the queue has run dry. A
///   partly filled buffer is not played, not even by `flush`, until later writes fill it. A null buffer is silence.
///
/// When the device disappears, `read` and `write` return short.
class VEK_API IDevice : public IBase {
public:
    static boost::shared_ptr<IDevice> New(bool capture, const qo::ByteArray& uuid);

    /// The capture or the render devices, the default device first. Any thread may call it.
    static TArray<NameAndUUID> Enum(bool capture);

    virtual bool isCapture() const = 0;
    /// As given to `New`.
    virtual qo::ByteArray uuid() const = 0;

    /// `bufferBytes` is a whole number of frames, and not 0. Playback needs one buffer at least, and capture two.
    /// Samples have 8, 16, 24 or 32 bits; more than 768 kHz or 128 channels are refused.
    virtual bool open(const Format& format, unsigned bufferBytes, unsigned bufferCount) = 0;
    /// Drops the audio that is still queued.
    virtual void close() = 0;
    virtual bool opened() const = 0;

    /// Ends one `read`, `write` or `flush` early: the one that is waiting, or else the next. Any thread may call it.
    /// A `read` or `write` of 0 bytes takes back an interrupt that has ended nothing yet.
    virtual void interrupt() = 0;
};

/// A microphone and a loudspeaker as one object, with the voice conditioner (`dsp::IKelsin`) on the captured audio and
/// the played audio as its echo reference. The conditioner's level control is always on, whatever the flags.
///
/// Audio moves in frames of 5 ms, and playback starts once 60 ms are queued. One thread may read while another writes;
/// `open` and `close` must not run meanwhile. After an interrupt or the loss of a device, `read` returns short and
/// `write` returns 0; what that write had not yet played stays queued for the next. Null buffers and calls of 0 bytes
/// mean what they mean to an `IDevice`.
class VEK_API IFullDuplexDevice : public IBase {
public:
    static boost::shared_ptr<IFullDuplexDevice> New(const qo::ByteArray& captureUuid, const qo::ByteArray& renderUuid);

    /// As given to `New`.
    virtual qo::ByteArray uuid(bool capture) const = 0;
    virtual ISource* source() = 0;
    virtual IRender* render() = 0;

    /// Both faces have this format: 8 or 16 bits, one or two channels, and any rate from 200 Hz up.
    virtual bool open(const Format& format) = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;

    /// Like `IDevice::interrupt`, for one of the two sides. Any thread may call it, but not during `open` or `close`.
    virtual void interrupt(bool capture) = 0;

    /// A sum of `dsp::KelsinFlag` values: 0 at first, and kept by `close`. Any thread may set it at any time.
    virtual void setKelsinFlags(unsigned flags) = 0;
    virtual unsigned kelsinFlags() const = 0;
};

class IVolumeCtrl;

/// Implemented by a host that wants to know when someone else changes a volume.
class VEK_API IVolumeListener : public IBase {
public:
    /// Is called from `dispatchNotices`. It may do anything with the control, close it too.
    virtual void volumeChanged(boost::shared_ptr<IVolumeCtrl> control) = 0;
};

/// The volume of a device in the system's mixer. A control belongs to the thread that opened it.
class VEK_API IVolumeCtrl : public IBase {
public:
    static boost::shared_ptr<IVolumeCtrl> New(bool capture, const qo::ByteArray& uuid);

    virtual bool isCapture() const = 0;
    /// As given to `New`.
    virtual qo::ByteArray uuid() const = 0;

    /// Takes the volume of the speakers, or of the recording as a whole; failing that, of the wave output or the
    /// microphone. Without a listener the control does not follow changes made elsewhere.
    virtual bool open(boost::weak_ptr<IVolumeListener> listener) = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;

    /// In percent, as last read, set or notified; 0 while closed.
    virtual unsigned volume() const = 0;
    /// When the mixer refuses the value, `volume` stays as it was.
    virtual void setVolume(unsigned percent) = 0;
};

/// Calls the listeners of the controls that this thread opened and whose volume has been changed elsewhere. When there
/// is none it waits for one, `timeoutMs` at most. Returns the number of listeners called.
VEK_API unsigned dispatchNotices(unsigned timeoutMs);

} // namespace dev
} // namespace vek
