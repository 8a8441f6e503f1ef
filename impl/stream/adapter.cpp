#include "impl/stream/adapter.h"

#include "impl/dsp/conv.h"

#include <boost/make_shared.hpp>

#include <array>

namespace vek {
namespace impl {
namespace {

/// What lies between an adapter and the stream that it wraps.
struct Link {
    bool opened = false;
    boost::shared_ptr<dsp::IConverter> converter; ///< Null when the formats are equal.
};

Link openLink(const Format& in, const Format& out, unsigned blockMs, unsigned quality) {
    if (in == out)
        return {true, nullptr};
    auto converter = dsp::IConverter::New();
    return converter->open(in, out, blockMs, quality) ? Link{true, converter} : Link{};
}

class SourceAdapter final : public ISourceAdapter, public ISource, public qo::func::IRandomAccess {
public:
    explicit SourceAdapter(boost::shared_ptr<ISource> source) : _wrapped(std::move(source)) {}

    ISource* source() override { return this; }
    IRandomAccess* randomAccess() override { return this; }
    boost::shared_ptr<ISource> wrapped() const override { return _wrapped; }

    bool open(const Format& target, unsigned blockMs, unsigned quality) override {
        close();
        _link = openLink(_wrapped->format(), target, blockMs, quality);
        if (opened())
            _format = target;
        return opened();
    }

    void close() override {
        _link = {};
        _scratch = {};
    }

    bool opened() const override { return _link.opened; }
    Format format() const override { return _format; }

    unsigned read(void* buffer, unsigned bytes) override {
        if (!_link.converter)
            return opened() ? _wrapped->read(buffer, bytes) : 0;

        unsigned delivered = 0;
        do {
            auto* rest = static_cast<uint8_t*>(buffer) + delivered;
            delivered += _link.converter->convert(nullptr, 0, rest, bytes - delivered).second;
        } while (delivered < bytes && refill(bytes - delivered));
        return delivered;
    }

    uint64_t size() override { return wrappedAccess() ? wrappedAccess()->size() : 0; }
    bool seek(uint64_t position) override { return wrappedAccess() && wrappedAccess()->seek(position); }
    uint64_t position() override { return wrappedAccess() ? wrappedAccess()->position() : 0; }
    bool truncate(uint64_t size) override { return wrappedAccess() && wrappedAccess()->truncate(size); }

private:
    /// Bounds the scratch buffer, however much one read asks for.
    static constexpr uint64_t kLongestRefillMs = 1000;

    IRandomAccess* wrappedAccess() const { return dynamic_cast<IRandomAccess*>(_wrapped.get()); }

    /// Feeds the converter with no more time than is wanted, since a device would wait for the excess.
    bool refill(unsigned wantedBytes) {
        const uint64_t wantedMs = uint64_t{wantedBytes / _format.frameBytes()} * 1000 / _format.sampleRate;
        const Format inner = _wrapped->format();
        const unsigned bytes = std::max(inner.bytesForMs(std::min(wantedMs, kLongestRefillMs)), inner.frameBytes());
        const unsigned count = _wrapped->read(_scratch.getBuffer(bytes), bytes);
        _link.converter->convert(_scratch.data(), count, nullptr, 0);
        return count > 0;
    }

    const boost::shared_ptr<ISource> _wrapped;
    Format _format;
    Link _link;
    qo::ByteArray _scratch;
};

class RenderAdapter final : public IRenderAdapter, public IRender {
public:
    explicit RenderAdapter(boost::shared_ptr<IRender> render) : _wrapped(std::move(render)) {}

    IRender* render() override { return this; }
    boost::shared_ptr<IRender> wrapped() const override { return _wrapped; }

    bool open(const Format& source, unsigned blockMs, unsigned quality) override {
        close();
        _link = openLink(source, _wrapped->format(), blockMs, quality);
        if (opened())
            _format = source;
        return opened();
    }

    void close() override { _link = {}; }
    bool opened() const override { return _link.opened; }
    Format format() const override { return _format; }

    unsigned write(const void* buffer, unsigned bytes) override {
        if (!_link.converter)
            return opened() ? _wrapped->write(buffer, bytes) : 0;

        _link.converter->convert(buffer, bytes, nullptr, 0);
        while (const unsigned count = _link.converter->convert(nullptr, 0, _chunk.data(), _chunk.size()).second) {
            if (_wrapped->write(_chunk.data(), count) < count)
                return 0;
        }
        return bytes;
    }

    void flush() override {
        if (opened())
            _wrapped->flush();
    }

private:
    const boost::shared_ptr<IRender> _wrapped;
    Format _format;
    Link _link;
    alignas(int16_t) std::array<uint8_t, 1024> _chunk{};
};

} // namespace
} // namespace impl

boost::shared_ptr<ISourceAdapter> ISourceAdapter::New(boost::shared_ptr<ISource> source) {
    QO_ASSERT(source);
    return boost::make_shared<impl::SourceAdapter>(std::move(source));
}

boost::shared_ptr<IRenderAdapter> IRenderAdapter::New(boost::shared_ptr<IRender> render) {
    QO_ASSERT(render);
    return boost::make_shared<impl::RenderAdapter>(std::move(render));
}

} // namespace vek
