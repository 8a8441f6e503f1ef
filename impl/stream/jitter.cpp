#include <qo/logger.h>
#include <qo/sys.h>
#include <vek/vek.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace vek {
namespace impl {
namespace {

constexpr unsigned kDefaultMinDelayMs = 60;
constexpr unsigned kDefaultMaxDelayMs = 240;
constexpr uint64_t kSmallestCapacity = 20;
/// More writes than this in a row that find the buffer full mean that nobody is reading.
constexpr unsigned kOverrunLimit = 20;
/// A sender that marks this many packets in a row is taken to mark them all.
constexpr unsigned kMarkerLimit = 10;
/// The share of the buffer's length that twice the jitter may take up.
constexpr uint64_t kJitterPercent = 80;
// The target shrinks only after this much time and this many measurements.
constexpr uint32_t kCalmMs = 5000;
constexpr unsigned kCalmMeasurements = 50;

/// Orders two sequence numbers across their wrap. Over three it can run in a circle, so nothing may sort by it.
struct SequenceLess {
    static constexpr int kWrapDistance = 0x8FFF;

    bool operator()(uint16_t a, uint16_t b) const { return std::abs(a - b) < kWrapDistance ? a < b : a > b; }
};

} // namespace

/// Sizes and delays are in milliseconds. Ticks and timestamps wrap, and so do their differences.
class JitterBuffer final : public IJitterBuffer {
public:
    JitterBuffer(unsigned packetSpan, unsigned sampleRate) : _packetSpan(packetSpan), _sampleRate(sampleRate) {
        QO_ASSERT(packetSpan > 0);
        QO_ASSERT(sampleRate > 0);
        setDelay(kDefaultMinDelayMs, kDefaultMaxDelayMs);
    }

    unsigned packetSpan() const override { return _packetSpan; }
    unsigned sampleRate() const override { return _sampleRate; }
    void setDelay(unsigned minMs, unsigned maxMs) override;
    void getDelay(unsigned& minMs, unsigned& maxMs) const override;
    void write(const JitterPacket& packet) override;
    bool read(JitterPacket& packet) override;
    void reset() override;

private:
    struct Entry : JitterPacket {
        uint32_t arrival;
    };

    void makeRoom();
    bool honourMarker(const JitterPacket& packet);
    void store(Entry entry);

    Entry takePacket(uint32_t now);
    Entry takeOldest();
    void settleSize();
    bool holdsBack(uint32_t now);
    void measureJitter(const Entry& current, uint32_t now);
    void absorbBacklog(Entry& current);
    void shrinkWhenCalm(uint32_t now);
    void restartMeasuring(uint32_t now);
    void forgetLastPacket() { _lastTimestamp = _lastArrival = 0; }

    uint32_t toMs(uint32_t samples) const { return uint64_t{samples} * 1000 / _sampleRate; }
    uint32_t toSamples(uint32_t ms) const { return uint64_t{ms} * _sampleRate / 1000; }

    /// How far `entry` lies behind the newest packet; 0 when none is left.
    uint32_t backlogOf(const Entry& entry) const {
        return _packets.empty() ? 0 : toMs(_packets.back().timestamp - entry.timestamp);
    }

    const unsigned _packetSpan;
    const unsigned _sampleRate;
    mutable qo::sys::Mutex _mutex;

    std::deque<Entry> _packets; ///< The oldest first.
    uint64_t _capacity = 0;
    uint32_t _minDelay = 0;
    uint32_t _maxDelay = 0;
    uint32_t _currentSize = 0; ///< The length that is held now.
    uint32_t _targetSize = 0;  ///< The length to which that returns.

    unsigned _overrunRun = 0;
    unsigned _markerRun = 0;
    bool _prebuffering = true;
    bool _firstRead = true;
    uint32_t _nextTimestamp = 0;

    uint32_t _lastTimestamp = 0; ///< Of the packet read before; 0 for none, as is `_lastArrival`.
    uint32_t _lastArrival = 0;
    uint32_t _lastCheck = 0;  ///< When the two figures below were last cleared.
    uint32_t _peakJitter = 0; ///< Doubled.
    unsigned _jitterCount = 0;
};

void JitterBuffer::setDelay(unsigned minMs, unsigned maxMs) {
    const qo::sys::ScopedLock lock(_mutex);
    _packets.clear();
    const uint64_t packetMs = std::max(toMs(_packetSpan), 1U);
    _capacity = std::max(maxMs / packetMs + 1, kSmallestCapacity);
    _currentSize = _targetSize = _minDelay = minMs;
    _maxDelay = maxMs;
    _prebuffering = _firstRead = true;
    _overrunRun = _markerRun = _lastCheck = 0;
}

void JitterBuffer::getDelay(unsigned& minMs, unsigned& maxMs) const {
    const qo::sys::ScopedLock lock(_mutex);
    minMs = _minDelay;
    maxMs = _maxDelay;
}

void JitterBuffer::reset() {
    const qo::sys::ScopedLock lock(_mutex);
    setDelay(_minDelay, _maxDelay);
}

void JitterBuffer::write(const JitterPacket& packet) {
    const qo::sys::ScopedLock lock(_mutex);
    makeRoom();
    Entry entry{packet, qo::sys::Time::tickCount()};
    entry.marker = honourMarker(packet);
    store(std::move(entry));
}

void JitterBuffer::makeRoom() {
    if (_packets.size() < _capacity) {
        _overrunRun = 0;
        return;
    }
    _packets.pop_front();
    if (++_overrunRun > kOverrunLimit) {
        QO_LOG(kWarn, this) << "buffer continuously full, throwing away entire buffer.";
        _packets.clear();
        _prebuffering = true;
    }
}

/// Whether `packet` counts as the start of a talk burst.
bool JitterBuffer::honourMarker(const JitterPacket& packet) {
    if (_markerRun >= kMarkerLimit) {
        QO_LOG(kWarn, this) << "Every packet has Marker bit, ignoring them from this client!";
        return false;
    }
    if (packet.marker)
        QO_LOG(kDebug3, this) << "Received start of talk burst: " << packet.timestamp;
    _markerRun = packet.marker ? _markerRun + 1 : 0;
    return packet.marker;
}

void JitterBuffer::store(Entry entry) {
    const auto isSame = [&](const Entry& stored) { return stored.sequence == entry.sequence; };
    const auto isOlder = [&](const Entry& stored) { return SequenceLess()(stored.sequence, entry.sequence); };
    if (std::any_of(_packets.begin(), _packets.end(), isSame))
        return;
    const auto place = std::find_if(_packets.rbegin(), _packets.rend(), isOlder).base();
    _packets.insert(place, std::move(entry));
}

bool JitterBuffer::read(JitterPacket& packet) {
    const qo::sys::ScopedLock lock(_mutex);
    if (_packets.empty()) {
        _prebuffering = true;
        _currentSize = _targetSize;
        return false;
    }

    const uint32_t now = qo::sys::Time::tickCount();
    settleSize();
    if (holdsBack(now)) {
        forgetLastPacket();
        return false;
    }
    packet = takePacket(now);
    _nextTimestamp = packet.timestamp + _packetSpan;
    _firstRead = false;
    return true;
}

/// Lets the length fall back to its target as fast as the backlog does.
void JitterBuffer::settleSize() {
    if (_targetSize < _currentSize)
        _currentSize = std::clamp(backlogOf(_packets.front()), _targetSize, _currentSize);
}

bool JitterBuffer::holdsBack(uint32_t now) {
    const Entry& oldest = _packets.front();
    const bool tooFresh = now - oldest.arrival < _currentSize / 2;
    if (_prebuffering) {
        forgetLastPacket();
        if (tooFresh)
            return true;
        _prebuffering = false;
    }
    if (_markerRun < kMarkerLimit)
        return oldest.marker && tooFresh;

    // Without markers a gap may be a pause or a loss. It is waited out until the newest packet is a length beyond it.
    return _nextTimestamp < oldest.timestamp && _nextTimestamp > _packets.back().timestamp - toSamples(_currentSize);
}

JitterBuffer::Entry JitterBuffer::takePacket(uint32_t now) {
    Entry current = takeOldest();
    measureJitter(current, now);

    if (backlogOf(current) > _currentSize) {
        QO_LOG(kDebug3, this) << "length exceeded";
        restartMeasuring(now);
        forgetLastPacket();
        absorbBacklog(current);
    }
    shrinkWhenCalm(now);
    return current;
}

JitterBuffer::Entry JitterBuffer::takeOldest() {
    Entry oldest = std::move(_packets.front());
    _packets.pop_front();
    return oldest;
}

/// The jitter is the difference between how far apart two packets arrived and how far apart they were sent.
void JitterBuffer::measureJitter(const Entry& current, uint32_t now) {
    if (!current.marker && _lastTimestamp != 0 && _lastArrival != 0) {
        const bool inOrder = current.timestamp >= _lastTimestamp && current.arrival >= _lastArrival;
        const uint32_t sentApart = toMs(current.timestamp) - toMs(_lastTimestamp);
        const int64_t deviation = inOrder ? static_cast<int32_t>(current.arrival - _lastArrival - sentApart) : 0;
        const uint64_t jitter = 2 * std::abs(deviation);

        if (jitter > _currentSize * kJitterPercent / 100) {
            _targetSize = _currentSize;
            QO_LOG(kDebug3, this) << "target realigned to current jitter buffer";
            restartMeasuring(now);
        } else {
            _peakJitter = std::max<uint32_t>(_peakJitter, jitter);
            ++_jitterCount;
            if (const auto needed = std::min<uint32_t>(jitter * 100 / kJitterPercent, _maxDelay);
                needed > _targetSize) {
                _targetSize = needed;
                QO_LOG(kDebug3, this) << "target size increased to " << _targetSize << " ms";
            }
        }
    }
    _lastTimestamp = current.timestamp;
    _lastArrival = current.arrival;
}

/// Grows the buffer to hold what waits behind `current`, and moves `current` on past what cannot be held.
void JitterBuffer::absorbBacklog(Entry& current) {
    if (_firstRead) { // the reader started late, which says nothing about the line
        QO_LOG(kDebug3, this) << "length exceed was prior to first write. Not increasing buffer size";
        while (backlogOf(current) > _currentSize)
            current = takeOldest();
        return;
    }

    while (backlogOf(current) > _maxDelay) {
        QO_LOG(kDebug3, this) << "oldest packet (" << current.timestamp << " < "
                              << _packets.back().timestamp - toSamples(_maxDelay) << ") too late, throwing away";
        _currentSize = _maxDelay;
        current = takeOldest();
    }
    _targetSize = _currentSize = std::max(_currentSize, backlogOf(current));
    QO_LOG(kDebug3, this) << "size increased to " << _currentSize << " ms)";
}

/// Fits the target to the jitter of the last seconds, but takes half of it away at most.
void JitterBuffer::shrinkWhenCalm(uint32_t now) {
    if (now - _lastCheck <= kCalmMs || _jitterCount < kCalmMeasurements)
        return;
    const auto needed = static_cast<uint32_t>(uint64_t{_peakJitter} * 100 / kJitterPercent);
    const uint32_t size = std::max({needed, _targetSize / 2, _minDelay});
    if (size < _targetSize)
        QO_LOG(kDebug3, this) << "target size decreased to " << size << " ms)";
    _targetSize = size;
    restartMeasuring(now);
}

void JitterBuffer::restartMeasuring(uint32_t now) {
    _lastCheck = now;
    _peakJitter = _jitterCount = 0;
}

} // namespace impl

boost::shared_ptr<IJitterBuffer> IJitterBuffer::New(unsigned packetSpan, unsigned sampleRate) {
    return boost::make_shared<impl::JitterBuffer>(packetSpan, sampleRate);
}

} // namespace vek
