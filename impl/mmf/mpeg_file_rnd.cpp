#include "codecs/mpa/encoder/encoder.h"
#include "impl/mmf/id3v2_tag.h"

#include <qo/logger.h>
#include <qo/util.h>
#include <vek/mmf.h>

#include <boost/make_shared.hpp>

namespace vek::mmf {
namespace impl {
namespace {

class MpegFileRender final : public IMpegFileRender, public IRender {
public:
    explicit MpegFileRender(boost::shared_ptr<qo::func::IIO> io) {
        QO_ASSERT(io);
        _io = std::move(io);
    }
    ~MpegFileRender() override { close(); }

    IRender* render() override { return this; }
    boost::shared_ptr<qo::func::IIO> io() const override { return _io; }

    bool open(unsigned sampleRate, unsigned channels, unsigned bitrate, bool vbr, unsigned layer,
              const ID3v2Tag& tag) override {
        close();
        if (!startFile(packTag(tag)))
            return false;

        const MpaStereoMode stereoMode = channels == 1 ? MPA_STEREO_MODE_NONE : MPA_STEREO_MODE_STEREO;
        int32_t blockSize = 0;
        const auto init = [&](void* block) {
            return mpaEncoderInit(static_cast<int32_t>(sampleRate), block, static_cast<int32_t>(channels),
                                  static_cast<int32_t>(layer), static_cast<int32_t>(bitrate / 1000), vbr, stereoMode,
                                  &blockSize) == MPA_STATUS_OK;
        };
        if (!init(nullptr))
            return false;
        std::vector<uint8_t> encoder(blockSize);
        if (!init(encoder.data()))
            return false;

        const MpaStreamSetup& stream = mpaEncoderStream(encoder.data());
        int32_t frameSamples = 0;
        mpaEncoderGetFrameSamples(stream.upsamplingShift, &frameSamples, stream.header.id, stream.header.layer);
        _input = qo::util::IPipeBuffer::New();
        _output.resize(stream.outputRoom);
        _frameInputBytes = frameSamples * channels * sizeof(int16_t);
        _delayBytes = mpaEncoderDelay(stream) * channels * sizeof(int16_t);
        _format = {sampleRate, 16, channels};
        _encoder = std::move(encoder);
        return true;
    }

    void close() override {
        if (_hasAudio)
            finishStream();
        _encoder = std::vector<uint8_t>();
        _input.reset();
        _output = {};
        _format = {};
        _hasAudio = false;
    }

    bool opened() const override { return !_encoder.empty(); }
    Format format() const override { return _format; }

    unsigned write(const void* buffer, unsigned bytes) override {
        if (!opened())
            return 0;
        _hasAudio |= bytes > 0;
        _input->write(buffer, bytes);
        return encodeWholeFrames() ? bytes : 0;
    }

    void flush() override {}

private:
    bool startFile(const std::vector<uint8_t>& tag) {
        auto* const file = dynamic_cast<qo::func::IRandomAccess*>(_io.get());
        return file && file->truncate(0) && file->seek(0) && store(tag.data(), tag.size());
    }

    bool store(const uint8_t* bytes, unsigned count) { return count == 0 || _io->write(bytes, count) == count; }

    bool encodeWholeFrames() {
        while (_input->size() >= _frameInputBytes) {
            int32_t produced = 0;
            const auto* pcm = reinterpret_cast<const int16_t*>(_input->data());
            if (mpaEncodeFrame(_output.data(), pcm, &produced, _encoder.data()) != MPA_STATUS_OK)
                return false;
            _input->drop(_frameInputBytes);
            if (!store(_output.data(), produced))
                return false;
        }
        return true;
    }

    /// Pushes the last sample through the codec with silence, and then takes what Layer III has held back.
    void finishStream() {
        const unsigned frames = (_input->size() + _delayBytes + _frameInputBytes - 1) / _frameInputBytes;
        _input->resize(frames * _frameInputBytes, 0);
        bool stored = encodeWholeFrames();
        int32_t produced = 0;
        while (stored && mpaEncodeFrame(_output.data(), nullptr, &produced, _encoder.data()) == MPA_STATUS_OK)
            stored = store(_output.data(), produced);
    }

    boost::shared_ptr<qo::func::IIO> _io;
    std::vector<uint8_t> _encoder; ///< Its block; empty while the render is closed.
    boost::shared_ptr<qo::util::IPipeBuffer> _input;
    qo::ByteArray _output;
    unsigned _frameInputBytes = 0;
    unsigned _delayBytes = 0;
    Format _format;
    bool _hasAudio = false;
};

} // namespace
} // namespace impl

boost::shared_ptr<IMpegFileRender> IMpegFileRender::New(boost::shared_ptr<qo::func::IIO> io) {
    return boost::make_shared<impl::MpegFileRender>(std::move(io));
}

} // namespace vek::mmf
