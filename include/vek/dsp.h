// Signal tools. Any thread may create one; each object is for one thread at a time. No buffer may be null.
#pragma once

#include <vek/vek.h>

namespace vek::dsp {

/// Mixes `count` samples of `src` into `dst`. Quiet samples add up, and the sum bends towards full scale so that it
/// never clips; a zero on either side leaves the other sample as it is. Any thread may call it.
VEK_API void bit16MixTo(const short* src, unsigned count, short* dst);

/// The same for bytes that are magnitudes, silent at 0: 128 mixed with 128 gives 192.
VEK_API void bit8MixTo(const unsigned char* src, unsigned count, unsigned char* dst);

enum KelsinFlag : unsigned {
    KELSIN_FLAG_NOISE_SUPPRESSION = 1,
    KELSIN_FLAG_AGC = 2, ///< Automatic gain control, on top of the level control.
    KELSIN_FLAG_ECHO_CANCELLATION = 4,
};

enum KelsinParam : int {
    /// How far noise is lowered at most, in dB; -30 at first. Setting it takes effect even without its flag, until the
    /// next `setFlags`.
    KELSIN_PARAM_NOISE_SUPPRESS_LEVEL = 0,
    /// The level that the gain control aims at, in steps of a 16-bit sample; 8000 at first.
    KELSIN_PARAM_AGC_TARGET = 1,
    /// The longest echo that is cancelled, in ms; 250 at first. It counts as one frame at least and 10 s at most. A
    /// change makes the canceller start afresh.
    KELSIN_PARAM_ECHO_TAIL = 2,
};

/// The voice conditioner: cleans captured speech, 16-bit mono, before it is sent on.
///
/// Its level control is always on. That starts 30 dB down, and once there is sound brings it towards 6 dB below full
/// scale, with a gain of 3.8 at most; its peaks stay below that level too. The flags switch on the rest.
class VEK_API IKelsin : public IBase {
public:
    /// `sampleRate` may not be 0.
    static boost::shared_ptr<IKelsin> New(unsigned sampleRate);

    virtual unsigned sampleRate() const = 0;

    /// A sum of `KelsinFlag` values; 0 at first.
    virtual void setFlags(unsigned flags) = 0;
    virtual unsigned flags() const = 0;

    /// `id` is a `KelsinParam`. Any other is logged, changes nothing and reads as 0.
    virtual void setParam(int id, int value) = 0;
    virtual int param(int id) const = 0;

    /// Takes any number of bytes from `in` and writes as many to `out`, which may be `in`. The audio comes out two
    /// frames of 10 to 20 ms late. `farEnd` is what the loudspeaker played at the same moment; null means silence.
    virtual void process(const void* in, unsigned bytes, void* out, const void* farEnd) = 0;

    /// Makes the echo canceller forget what it has learnt.
    virtual void resetEcho() = 0;
};

/// Two sines that sound together.
struct VEK_API Tone {
    uint32_t frequency1 = 0; ///< In Hz.
    uint32_t frequency2 = 0;
    uint32_t volume = 0; ///< At 65535 each sine alone has full scale, so above 32767 their sum clips. 0 is a pause.
    uint32_t durationMs = 0;
};

} // namespace vek::dsp

extern template class vek::TArray<vek::dsp::Tone>;

namespace vek::dsp {

/// Turns a list of tones into 16-bit mono PCM.
class VEK_API IDTMFEncoder : public IBase {
public:
    /// Null for a rate below 20 Hz; it may not be 0.
    static boost::shared_ptr<IDTMFEncoder> New(unsigned sampleRate);

    virtual ISource* source() = 0;
    /// Counts the bytes of the PCM. A seek to the end or beyond fails, unless it is to 0; `truncate` always does.
    virtual qo::func::IRandomAccess* randomAccess() = 0;

    virtual TArray<Tone> tones() const = 0;
    // These two also go back to the start.
    virtual void setTones(const TArray<Tone>& tones) = 0;
    virtual void clear() = 0;
};

/// Listens to 16-bit mono PCM for the keys of a telephone. A key is noted once, when its two tones have stood out for
/// 65 ms; each needs an amplitude of about 2600.
class VEK_API IDTMFDecoder : public IBase {
public:
    /// Null for a rate of 0.
    static boost::shared_ptr<IDTMFDecoder> New(unsigned sampleRate);

    /// Takes any number of samples at a time. An odd last byte is ignored.
    virtual IRender* render() = 0;

    /// The keys noted since the last call, in order: characters out of "0123456789*#ABCD".
    virtual qo::String keys() = 0;
};

enum PassFilterType : uint32_t {
    PASS_FILTER_TYPE_HIGH_PASS = 0,
    PASS_FILTER_TYPE_LOW_PASS = 1,
};

/// A second-order filter with a Q of 1, for each channel of 8- or 16-bit PCM. Other widths are logged and copied.
///
/// Its memory holds whole numbers, so a steady level settles a little short of where it should: by a few steps, and by
/// more the further the cut-off lies below the sample rate. From a cut-off of half the rate up, the low pass copies and
/// the high pass gives silence.
class VEK_API IPassFilter : public IBase {
public:
    /// The format must be valid, and the cut-off, in Hz, not 0.
    static boost::shared_ptr<IPassFilter> New(PassFilterType type, const Format& format, unsigned cutOffFrequency);

    virtual PassFilterType type() const = 0;
    virtual Format format() const = 0;
    virtual unsigned cutOffFrequency() const = 0;

    /// Filters the whole frames of `in` into `out`, which may be `in`.
    virtual void process(const void* in, unsigned bytes, void* out) = 0;
};

/// A loudness meter for a display that polls it. Feed it all audio: it measures only the first block after each poll.
class VEK_API ISignalLevel : public IBase {
public:
    /// `bits` is the width of a sample. Any but 8 and 16 measures 0.
    static boost::shared_ptr<ISignalLevel> New(unsigned bits);

    virtual unsigned bits() const = 0;

    /// 0 to 100. It jumps up to a louder block, and falls half the way to a quieter one.
    virtual unsigned level() = 0;
    virtual void reset() = 0;

    /// Looks at every second sample, which in stereo is the first channel.
    virtual void process(const void* samples, unsigned bytes) = 0;
};

} // namespace vek::dsp
