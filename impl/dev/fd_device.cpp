#include "impl/dev/fd_device.h"

#include "impl/dev/device.h"
#include "impl/dsp/conv.h"
#include "impl/stream/adapter.h"

#include <qo/logger.h>
#include <qo/util.h>
#include <vek/dsp.h>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace vek::dev {
namespace impl {
namespace {

constexpr Format deviceFormat{48000, 16, 1};
constexpr unsigned kLowestDspRate = 16000;
constexpr unsigned kFrameMs = 5;
constexpr unsigned kResamplerQuality = 3;
constexpr unsigned kCaptureBufferCount = 60;
constexpr unsigned renderBufferCount = 12;

// A reference frame must reach the conditioner a little before its echo, which has the whole render queue to pass.
constexpr unsigned kLongestReferenceDelayMs = renderBufferCount * kFrameMs;
constexpr unsigned kShortestReferenceDelayMs = kLongestReferenceDelayMs - 3 * kFrameMs;

/// The format in which the conditioner works.
constexpr Format dspFormatFor(const Format& user) {
    return {std::max(user.sampleRate, kLowestDspRate), 16, 1};
}

/// Converts one frame at a time. Between equal formats it passes the frame on as it is.
class FrameConverter {
public:
    bool open(const Format& from, const Format& to) {
        if (from == to)
            return true;
        _converted.resize(to.bytesForMs(kFrameMs));
        _converter = dsp::IConverter::New();
        return _converter->open(from, to, kFrameMs, kResamplerQuality);
    }

    /// The result is valid until the next call.
    std::span<const uint8_t> convert(std::span<const uint8_t> frame) {
        if (!_converter)
            return frame;
        const auto [consumed, produced] =
            _converter->convert(frame.data(), frame.size(), _converted.data(), _converted.size());
        QO_ASSERT(consumed == frame.size());
        QO_ASSERT(produced == _converted.size());
        return _converted.bytes();
    }

private:
    boost::shared_ptr<dsp::IConverter> _converter;
    qo::ByteArray _converted;
};

/// Turns a short read into an empty one. The adapter would read on after a short one, and so swallow an interrupt.
class WholeReads final : public ISource {
public:
    explicit WholeReads(boost::shared_ptr<ISource> source) : _source(std::move(source)) {}

    Format format() const override { return _source->format(); }
    unsigned read(void* buffer, unsigned bytes) override { return _source->read(buffer, bytes) == bytes ? bytes : 0; }

private:
    boost::shared_ptr<ISource> _source;
};

} // namespace

struct FullDuplexDevice::CaptureSide {
    boost::shared_ptr<WaveIOSource> device;
    boost::shared_ptr<ISourceAdapter> adapter;
    qo::ByteArray frame; ///< In the conditioner's format.
    boost::shared_ptr<dsp::IKelsin> kelsin;
    FrameConverter converter;
    boost::shared_ptr<qo::util::IPipeBuffer> unread = qo::util::IPipeBuffer::New(); ///< In the user's format.

    bool open(sound::Driver& driver, const qo::ByteArray& uuid, const Format& user) {
        const Format dspFormat = dspFormatFor(user);
        device = boost::make_shared<WaveIOSource>(driver, uuid);
        adapter = ISourceAdapter::New(boost::make_shared<WholeReads>(device));
        if (!device->open(deviceFormat, deviceFormat.bytesForMs(kFrameMs), kCaptureBufferCount) ||
            !adapter->open(dspFormat, kFrameMs, kResamplerQuality) || !converter.open(dspFormat, user))
            return false;
        frame.resize(dspFormat.bytesForMs(kFrameMs));
        kelsin = dsp::IKelsin::New(dspFormat.sampleRate);
        return true;
    }
};

struct FullDuplexDevice::RenderSide {
    boost::shared_ptr<qo::util::IPipeBuffer> unplayed = qo::util::IPipeBuffer::New(); ///< In the user's format.
    FrameConverter converter;
    boost::shared_ptr<IRenderAdapter> adapter;
    boost::shared_ptr<WaveIORender> device;
    // Of the next reference frame.
    uint16_t sequence = 0;
    uint32_t timestamp = 0;

    bool open(sound::Driver& driver, const qo::ByteArray& uuid, const Format& user) {
        const Format dspFormat = dspFormatFor(user);
        device = boost::make_shared<WaveIORender>(driver, uuid);
        adapter = IRenderAdapter::New(device);
        return device->open(deviceFormat, deviceFormat.bytesForMs(kFrameMs), renderBufferCount) &&
               adapter->open(dspFormat, kFrameMs, kResamplerQuality) && converter.open(user, dspFormat);
    }
};

FullDuplexDevice::FullDuplexDevice(sound::Driver& driver, qo::ByteArray captureUuid, qo::ByteArray renderUuid)
    : _driver(driver), _captureUuid(std::move(captureUuid)), _renderUuid(std::move(renderUuid)) {}

FullDuplexDevice::~FullDuplexDevice() = default;

bool FullDuplexDevice::open(const Format& user) {
    close();
    if (user.bytesForMs(kFrameMs) == 0) // also true of every format that is not valid
        return false;

    _capture = std::make_unique<CaptureSide>();
    _render = std::make_unique<RenderSide>();
    if (!_capture->open(_driver, _captureUuid, user) || !_render->open(_driver, _renderUuid, user)) {
        close();
        return false;
    }
    _jitterBuffer = IJitterBuffer::New(_capture->frame.size() / sizeof(int16_t), _capture->kelsin->sampleRate());
    _jitterBuffer->setDelay(kShortestReferenceDelayMs, kLongestReferenceDelayMs);
    _format = user;
    return true;
}

void FullDuplexDevice::close() {
    _capture.reset();
    _render.reset();
    _jitterBuffer.reset();
    _format = {};
}

void FullDuplexDevice::interrupt(bool capture) {
    if (!opened())
        return;
    if (capture)
        _capture->device->interrupt();
    else
        _render->device->interrupt();
}

unsigned FullDuplexDevice::read(void* buffer, unsigned bytes) {
    if (!opened())
        return 0;
    if (bytes == 0)
        return _capture->device->read(nullptr, 0); // takes back an interrupt

    unsigned delivered = 0;
    while (delivered < bytes && (_capture->unread->size() > 0 || captureFrame()))
        delivered +=
            _capture->unread->read(buffer ? static_cast<uint8_t*>(buffer) + delivered : nullptr, bytes - delivered);
    return delivered;
}

bool FullDuplexDevice::captureFrame() {
    qo::ByteArray& frame = _capture->frame;
    if (_capture->adapter->source()->read(frame.data(), frame.size()) < frame.size())
        return false;
    cancelEcho(frame);
    const auto userFrame = _capture->converter.convert(frame.bytes());
    _capture->unread->write(userFrame.data(), userFrame.size());
    return true;
}

void FullDuplexDevice::cancelEcho(qo::ByteArray& frame) {
    dsp::IKelsin& kelsin = *_capture->kelsin;
    if (const unsigned flags = _kelsinFlags; flags != kelsin.flags())
        kelsin.setFlags(flags);

    if (JitterPacket reference; _jitterBuffer->read(reference)) {
        QO_ASSERT(reference.data && reference.data->size() == frame.size());
        kelsin.process(frame.data(), frame.size(), frame.data(), reference.data->data());
    } else {
        // When the reference comes back its delay will be another, so what the canceller has learnt is of no use.
        QO_LOG(kDebug1, this) << "echo buffer got failed";
        kelsin.process(frame.data(), frame.size(), frame.data(), nullptr);
        kelsin.resetEcho();
    }
}

unsigned FullDuplexDevice::write(const void* buffer, unsigned bytes) {
    if (!opened())
        return 0;
    if (bytes == 0)
        return _render->device->write(nullptr, 0); // takes back an interrupt

    qo::util::IPipeBuffer& unplayed = *_render->unplayed;
    unplayed.write(buffer, bytes);
    if (!buffer)
        std::fill_n(unplayed.data() + unplayed.size() - bytes, bytes, _format.silentByte());

    const unsigned frameBytes = _format.bytesForMs(kFrameMs);
    for (; unplayed.size() >= frameBytes; unplayed.read(nullptr, frameBytes))
        if (!renderFrame({unplayed.data(), frameBytes}))
            return 0;
    return bytes;
}

bool FullDuplexDevice::renderFrame(std::span<const uint8_t> userFrame) {
    const auto frame = _render->converter.convert(userFrame);
    if (_render->adapter->render()->write(frame.data(), frame.size()) < frame.size())
        return false;
    _jitterBuffer->write({.sequence = _render->sequence++,
                          .timestamp = _render->timestamp,
                          .marker = false,
                          .data = boost::make_shared<qo::ByteArray>(frame.data(), frame.size())});
    _render->timestamp += _jitterBuffer->packetSpan();
    return true;
}

void FullDuplexDevice::flush() {
    if (opened())
        _render->adapter->render()->flush();
}

} // namespace impl

boost::shared_ptr<IFullDuplexDevice> IFullDuplexDevice::New(const qo::ByteArray& captureUuid,
                                                            const qo::ByteArray& renderUuid) {
    return boost::make_shared<impl::FullDuplexDevice>(sound::systemDriver(), captureUuid, renderUuid);
}

} // namespace vek::dev
