// Audio files. A source or a render works on any byte stream that is also a `qo::func::IRandomAccess`:
//
//     auto file = qo::fs::IFile::New("prompt.wav");
//     auto prompt = IMMFileSource::New(file, MM_FILE_TYPE_AUTO);
//     if (file->open(qo::fs::Access::Read, qo::fs::Disposition::Existing) && prompt->open())
//         prompt->source()->read(buffer, sizeof buffer);
//
// The object shares the stream for its whole life and never opens or closes it; a null stream ends the process. Each
// object is for one thread at a time. Reasons for a failure are logged at the level `kDebug1`; those of the stream
// itself reach a `qo::em::CatchError` on the stream.
#pragma once

#include <vek/codec.h>
#include <vek/vek.h>

namespace vek::mmf {

enum MMFileType : uint32_t {
    MM_FILE_TYPE_AUTO = 0, ///< Whichever of the others opens. A file's extension only decides which is tried first.
    MM_FILE_TYPE_KDX = 1,  ///< Frames of a speech codec: one stream, or two that are mixed.
    MM_FILE_TYPE_WAV = 2,  ///< PCM as it is stored, or any other `WaveFormatTag` as 16-bit PCM.
    MM_FILE_TYPE_MPEG = 3, ///< MPEG-1, 2 and 2.5 audio, Layers I, II and III.
};

/// Reads a file as PCM. A file that is cut short or damaged delivers at least the audio before that place.
///
/// A damaged block of a compressed WAV file is delivered as silence of its length, and the audio after it in time. A
/// WAV file that ends inside a sample frame ends with the frame before.
///
/// A WAV file with a tag that `WaveFormatTag` does not list, such as floating point or "extensible", does not open.
class VEK_API IMMFileSource : public IBase {
public:
    /// A closed source; null for an unknown type.
    static boost::shared_ptr<IMMFileSource> New(boost::shared_ptr<qo::func::IIO> io, MMFileType type);

    /// Its format is all zero while the source is closed.
    virtual ISource* source() = 0;

    /// Counts the audio's bytes as they are stored, not as they are delivered: `position() * 100 / size()` is the
    /// progress in percent, and `seek(0)` rewinds. A seek moves to a nearby place where decoding can begin, and PCM
    /// that was decoded ahead is still delivered first. `truncate` always fails.
    virtual qo::func::IRandomAccess* randomAccess() = 0;

    virtual boost::shared_ptr<qo::func::IIO> io() const = 0;

    /// While the automatic source is open, the type that it found.
    virtual MMFileType type() const = 0;

    /// Reads the stream from its start; false when it holds no file of this type that can be decoded.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;
};

/// Writes a WAV file.
class VEK_API IWavFileRender : public IBase {
public:
    static boost::shared_ptr<IWavFileRender> New(boost::shared_ptr<qo::func::IIO> io);

    /// A write returns 0 unless all of it was stored. One that would take the file past 4 GiB stores nothing.
    virtual IRender* render() = 0;
    virtual boost::shared_ptr<qo::func::IIO> io() const = 0;

    /// Empties the stream and starts a file whose "fmt " chunk is `format` with the `cbSize` bytes behind it. For PCM,
    /// which `toWaveFormat` describes, the render takes just that; for the other tags it takes 16-bit PCM of the same
    /// rate and channels, and compresses it.
    virtual bool open(const WAVEFORMATEX& format) = 0;

    /// Fills in the sizes, which are 0 until then. PCM that does not fill a compressed block is dropped.
    virtual void close() = 0;
    virtual bool opened() const = 0;
};

/// A text frame of an ID3v2 tag, such as the title "TIT2".
struct VEK_API ID3v2Frame {
    qo::String id;      ///< A frame whose id does not have four characters is left out.
    uint16_t flags = 0; ///< Written low byte first.
    qo::String text;    ///< Written as UTF-16.
};

} // namespace vek::mmf

extern template class vek::TArray<vek::mmf::ID3v2Frame>;

namespace vek::mmf {

/// Its frames are laid out as in version 2.3, whatever `version` says. A tag without frames is not written.
struct ID3v2Tag {
    uint8_t version = 3;
    uint8_t revision = 0;
    uint8_t flags = 0;
    TArray<ID3v2Frame> frames;
};

/// Writes an MP1, MP2 or MP3 file.
class VEK_API IMpegFileRender : public IBase {
public:
    static boost::shared_ptr<IMpegFileRender> New(boost::shared_ptr<qo::func::IIO> io);

    /// Takes 16-bit PCM in pieces of any size. A write returns 0 when the stream refuses what was encoded.
    virtual IRender* render() = 0;
    virtual boost::shared_ptr<qo::func::IIO> io() const = 0;

    /// Empties the stream and starts a file with `tag`. Both are done even when the parameters are then refused.
    ///
    /// - `sampleRate`: 32000, 44100 or 48000 Hz, or a half or a quarter of these. A quarter is coded as a half.
    /// - `channels`: 1 or 2. Layer II also takes 3 (left, right, centre) and 5 (then left and right surround), and 4
    ///   and 6, which add the LFE to these. Such a file has one of the three full rates, and plays as stereo wherever
    ///   the multichannel extension is not known.
    /// - `bitrate`: in bit/s, one that the standard lists for the layer and the file's rate; but not 32000 in Layer I,
    ///   nor above 192000 for one channel of Layer II.
    /// - `vbr`: lets the frames of Layer III vary about that rate.
    ///
    /// Left and right are always coded apart, never as joint stereo, so each has about half of the bit rate.
    virtual bool open(unsigned sampleRate, unsigned channels, unsigned bitrate, bool vbr, unsigned layer,
                      const ID3v2Tag& tag) = 0;

    /// Completes the file, with as much silence as it takes to bring the last sample through the codec.
    virtual void close() = 0;
    virtual bool opened() const = 0;
};

/// Writes a KDX file of one stream.
class VEK_API IKDXFileRender : public IBase {
public:
    static boost::shared_ptr<IKDXFileRender> New(boost::shared_ptr<qo::func::IIO> io);

    /// Takes the codec's `VocoderInfo::format` in pieces of any size, and holds back less than a packet.
    virtual IRender* render() = 0;
    virtual boost::shared_ptr<qo::func::IIO> io() const = 0;

    /// Empties the stream and starts a file. An unknown type fails and leaves the stream alone.
    virtual bool open(codec::VocoderType type) = 0;

    /// Encodes the whole frames that were held back, and drops the rest.
    virtual void close() = 0;
    virtual bool opened() const = 0;
};

} // namespace vek::mmf
