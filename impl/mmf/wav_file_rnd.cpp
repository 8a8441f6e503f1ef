#include "impl/mmf/acm.h"
#include "impl/mmf/wave_chunks.h"

#include <vek/mmf.h>

namespace vek::mmf {
namespace impl {
namespace {

class WavFileRender final : public IWavFileRender, public IRender {
public:
    explicit WavFileRender(boost::shared_ptr<qo::func::IIO> io) : _io(std::move(io)) {}
    ~WavFileRender() override { close(); }

    IRender* render() override { return this; }
    boost::shared_ptr<qo::func::IIO> io() const override { return _io; }

    bool open(const WAVEFORMATEX& format) override {
        close();
        auto* access = dynamic_cast<qo::func::IRandomAccess*>(_io.get());
        if (!access || !access->truncate(0))
            return false;
        const Format pcm = pcmFormatOf(format);
        if (format.wFormatTag != WAVE_FORMAT_PCM && _acm.open(format, toWaveFormat(pcm)) != 0)
            return false;

        if (_mmio.open(_io) && writeHeaders(format)) {
            _format = pcm;
            return true;
        }
        release(); // there is no file to finish
        return false;
    }

    void close() override {
        if (opened()) {
            _mmio.ascend(&_data);
            _mmio.ascend(&_riff);
        }
        release();
    }

    bool opened() const override { return _mmio.opened(); }
    Format format() const override { return _format; }

    unsigned write(const void* buffer, unsigned bytes) override {
        const bool stored = opened() && (_acm.opened() ? storeCompressed(buffer, bytes) : store(buffer, bytes));
        return stored ? bytes : 0;
    }

    void flush() override {}

private:
    static constexpr unsigned kCompressedBytesAStep = 1024;

    /// The largest even size that the "RIFF" chunk can state. It leaves room for a pad byte behind odd data.
    static constexpr uint64_t kLargestRiffSize = UINT32_MAX - 1;

    bool writeHeaders(const WAVEFORMATEX& format) {
        _riff = {.fccType = kWaveForm};
        _data = {.ckid = kDataChunk};
        MmioChunk formatChunk{.ckid = kFormatChunk};
        return _mmio.createChunk(&_riff, MMIO_CREATERIFF) == MMIO_OK && _mmio.createChunk(&formatChunk, 0) == MMIO_OK &&
               store(&format, sizeof format + format.cbSize) && _mmio.ascend(&formatChunk) == MMIO_OK &&
               _mmio.createChunk(&_data, 0) == MMIO_OK;
    }

    bool store(const void* buffer, unsigned bytes) {
        const uint64_t riffSize = _mmio.position() - _riff.dataOffset;
        return riffSize + bytes <= kLargestRiffSize && _mmio.write(buffer, bytes) == bytes;
    }

    bool storeCompressed(const void* pcm, unsigned bytes) {
        unsigned total = 0;
        const auto room = [&] { return _compressed.getBuffer(total + kCompressedBytesAStep) + total; };
        auto step = _acm.convert(pcm, bytes, room(), kCompressedBytesAStep);
        while (step.produced > 0) {
            total += step.produced;
            step = _acm.convert(nullptr, 0, room(), kCompressedBytesAStep);
        }
        return !step.error && store(_compressed.data(), total);
    }

    void release() {
        _mmio.close();
        _acm.close();
        _compressed = {};
        _format = {};
    }

    const boost::shared_ptr<qo::func::IIO> _io;
    Mmio _mmio;
    MmioChunk _riff;
    MmioChunk _data;
    codec::impl::ACMWrap _acm; ///< Open for a compressed file only.
    qo::ByteArray _compressed; ///< What one `write` comes to.
    Format _format;
};

} // namespace
} // namespace impl

boost::shared_ptr<IWavFileRender> IWavFileRender::New(boost::shared_ptr<qo::func::IIO> io) {
    QO_ASSERT(io);
    return boost::make_shared<impl::WavFileRender>(std::move(io));
}

} // namespace vek::mmf
