#include "impl/mmf/kdx_raw.h"

#include <qo/util.h>
#include <vek/mmf.h>

namespace vek::mmf {
namespace impl {
namespace {

class KDXFileRender final : public IKDXFileRender, public IRender {
public:
    explicit KDXFileRender(boost::shared_ptr<qo::func::IIO> io) : _writer(IKDXRawWriter::New(std::move(io))) {}
    ~KDXFileRender() override { close(); }

    IRender* render() override { return this; }
    boost::shared_ptr<qo::func::IIO> io() const override { return _writer->io(); }

    bool open(codec::VocoderType type) override {
        close();
        auto encoder = codec::IVocoder::New(type, true);
        if (!encoder)
            return false;
        _codec = encoder->info();
        _encoder = std::move(encoder);
        _input = qo::util::IPipeBuffer::New();
        _frames.resize(_codec.packetFrames * _codec.frameBytes);
        if (!_writer->open(type, 1))
            close();
        return opened();
    }

    void close() override {
        if (opened())
            encodeWhileHolding(_codec.framePcmBytes());
        _writer->close();
        _codec = {};
        _encoder.reset();
        _input.reset();
        _frames = {};
    }

    bool opened() const override { return _writer->opened(); }
    Format format() const override { return _codec.format; }

    unsigned write(const void* buffer, unsigned bytes) override {
        if (!opened())
            return 0;
        _input->write(buffer, bytes);
        return encodeWhileHolding(_codec.packetPcmBytes()) ? bytes : 0;
    }

    void flush() override {}

private:
    /// Writes one frame a record for as long as the input holds `leastBytes`. An encoder's frames are all of one size.
    bool encodeWhileHolding(unsigned leastBytes) {
        const unsigned pcmBytes = _codec.framePcmBytes();
        while (_input->size() >= leastBytes) {
            const unsigned count = std::min(1 + (_input->size() - leastBytes) / pcmBytes, _codec.packetFrames);
            const auto [consumed, produced] =
                _encoder->process(_input->data(), count * pcmBytes, _frames.data(), _frames.size());
            _input->drop(consumed);
            if (produced == 0 || !_writer->writeRecords(_frames.data(), produced / count, count))
                return false;
        }
        return true;
    }

    const boost::shared_ptr<IKDXRawWriter> _writer;
    codec::VocoderInfo _codec;
    boost::shared_ptr<codec::IVocoder> _encoder;
    boost::shared_ptr<qo::util::IPipeBuffer> _input;
    qo::ByteArray _frames; ///< Room for one encoded packet.
};

} // namespace
} // namespace impl

boost::shared_ptr<IKDXFileRender> IKDXFileRender::New(boost::shared_ptr<qo::func::IIO> io) {
    return boost::make_shared<impl::KDXFileRender>(std::move(io));
}

} // namespace vek::mmf
