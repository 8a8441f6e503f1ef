#pragma once

#include <vek/vek.h>

#include <utility>

namespace vek::dsp {

/// Turns PCM of one format into another: 8 or 16 bits, mono or stereo, up to 1 MHz. For one thread at a time.
class IConverter : public IBase {
public:
    static boost::shared_ptr<IConverter> New();

    /// The rates are converted in the ratio of the whole frames that `blockMs` holds at each, so a longer block, up to
    /// 1000 ms, gives a more exact ratio. `quality` is the resampler's, from 0 to 10.
    virtual bool open(const Format& in, const Format& out, unsigned blockMs, unsigned quality) = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;

    /// Takes all of `in`, converts the whole blocks held, and delivers up to `outBytes`; the rest waits for the next
    /// call. Either buffer may be null with a size of 0. Returns the bytes consumed and produced; none while closed.
    virtual std::pair<unsigned, unsigned> convert(const void* in, unsigned inBytes, void* out, unsigned outBytes) = 0;
};

} // namespace vek::dsp
