// Adapters give a stream the format that its user asks for. They hold the wrapped stream for their whole life and never
// open or close it. When the formats are equal, every call goes straight through.
//
// `blockMs` and `quality` are those of `dsp::IConverter::open`.
#pragma once

#include <vek/vek.h>

namespace vek {

class ISourceAdapter : public IBase {
public:
    static boost::shared_ptr<ISourceAdapter> New(boost::shared_ptr<ISource> source);

    /// A read ends early only when the wrapped source delivers nothing.
    virtual ISource* source() = 0;
    /// Counts as the wrapped source does; 0 and false when that has no random access. A seek keeps converted audio.
    virtual qo::func::IRandomAccess* randomAccess() = 0;
    virtual boost::shared_ptr<ISource> wrapped() const = 0;

    virtual bool open(const Format& target, unsigned blockMs, unsigned quality) = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;
};

class IRenderAdapter : public IBase {
public:
    static boost::shared_ptr<IRenderAdapter> New(boost::shared_ptr<IRender> render);

    /// A converted write gives 0 when the wrapped render takes less than it is offered. Input that does not fill a
    /// block waits for more, even at a `flush`.
    virtual IRender* render() = 0;
    virtual boost::shared_ptr<IRender> wrapped() const = 0;

    virtual bool open(const Format& source, unsigned blockMs, unsigned quality) = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;
};

} // namespace vek
