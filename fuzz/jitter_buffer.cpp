// Drives the jitter buffer as a hostile peer and an erratic reader would, and checks that every packet that comes out
// is one that went in, unchanged and only once.
#include <qo/logger.h>
#include <qo/sys.h>
#include <vek/vek.h>

#include <boost/make_shared.hpp>
#include <fuzzer/FuzzedDataProvider.h>

#include <map>

namespace {

// `ConsumeEnum` draws from 0 up to `kMaxValue`, so a step added behind `kReset` is not taken
// unless `kMaxValue` moves with it.
enum class Step { kWriteInTurn, kWriteAnything, kRead, kSteadyFlow, kWait, kSetDelay, kReset, kMaxValue = kReset };

class Line {
public:
    Line(unsigned packetSpan, unsigned sampleRate) : _buffer(vek::IJitterBuffer::New(packetSpan, sampleRate)) {
        // The clock captures `this`, so the destructor has to take it away again, and a `Line`
        // must not be copied or moved.
        qo::sys::Time::setClock([this] { return _now; });
    }

    ~Line() { qo::sys::Time::setClock({}); }

    void take(Step step, FuzzedDataProvider& input) {
        switch (step) {
        case Step::kWriteAnything:
            _next.sequence = input.ConsumeIntegral<uint16_t>();
            _next.timestamp = input.ConsumeIntegral<uint32_t>();
            [[fallthrough]];
        case Step::kWriteInTurn:
            return write(input.ConsumeBool());
        case Step::kRead:
            return read();
        case Step::kSteadyFlow:
            return flow(input.ConsumeIntegral<uint8_t>());
        case Step::kWait:
            _now += anyMagnitude(input);
            return;
        case Step::kSetDelay: {
            // Drawn in a statement of its own, because arguments are evaluated in no fixed order
            // and an input must replay alike.
            const unsigned minMs = anyMagnitude(input);
            return _buffer->setDelay(minMs, anyMagnitude(input));
        }
        case Step::kReset:
            return _buffer->reset();
        }
    }

    /// Small numbers are as likely as large ones.
    static uint32_t anyMagnitude(FuzzedDataProvider& input) {
        // A shift of 28 leaves at most 15, and one of 31 leaves 0 or 1.
        const int shift = input.ConsumeIntegralInRange(0, 31);
        return input.ConsumeIntegral<uint32_t>() >> shift;
    }

private:
    void write(bool marker) {
        _next.marker = marker;
        // The address of this empty array identifies the packet. The copy in `_unread` shares the
        // array, so no later packet can get the same address while this one is unread.
        _next.data = boost::make_shared<qo::ByteArray>();
        _unread.emplace(_next.data.get(), _next);
        _buffer->write(_next);
        ++_next.sequence;
        _next.timestamp += _buffer->packetSpan();
    }

    void read() {
        vek::JitterPacket packet;
        if (!_buffer->read(packet)) {
            QO_ASSERT(!packet.data);
            return;
        }
        // `extract` also removes the entry, so a packet delivered twice finds nothing the second
        // time and fails the assertion.
        const auto sent = _unread.extract(packet.data.get());
        QO_ASSERT(sent && sent.mapped().sequence == packet.sequence && sent.mapped().timestamp == packet.timestamp);
        // A marker may get lost on the way, but must not appear on a packet sent without one.
        QO_ASSERT(sent.mapped().marker || !packet.marker);
    }

    // Sixteen times one write and one read, 0 to 255 ms apart, which need not match the packet
    // span.
    void flow(unsigned msPerPacket) {
        for (int packet = 0; packet < 16; ++packet) {
            _now += msPerPacket;
            write(false);
            read();
        }
    }

    uint32_t _now = 0;
    boost::shared_ptr<vek::IJitterBuffer> _buffer;
    vek::JitterPacket _next;
    std::map<const qo::ByteArray*, vek::JitterPacket> _unread;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qo::util::logger::setLevel(qo::util::logger::kOff);
    FuzzedDataProvider input(data, size);
    // Neither a span nor a rate of 0 reaches the buffer.
    const unsigned packetSpan = std::max(Line::anyMagnitude(input), 1U);
    Line line(packetSpan, std::max(Line::anyMagnitude(input), 1U));
    for (int steps = 0; steps < 256 && input.remaining_bytes() > 0; ++steps)
        line.take(input.ConsumeEnum<Step>(), input);
    return 0;
}
