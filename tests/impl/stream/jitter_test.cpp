/*
 * Drives a jitter buffer with numbered packets while the test moves the clock by hand, so every
 * delay is exact and repeatable. Packets go in through write and come out through read, and the
 * time a packet is held back reveals the buffer's current target length. Where that length changes
 * inside the buffer, the tests follow it through the log lines it leaves. Reading never moves the
 * clock; only msUntilRead, lengthMs, intactFrom and the tests themselves do.
 */
#include "tests/support/log_lines.h"

#include <qo/sys.h>
#include <vek/vek.h>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <map>
#include <numeric>
#include <random>

namespace vek::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;

/// A buffer for packets of 20 ms, on a simulated clock.
class JitterBuffer : public testing::Test {
protected:
    // In timestamp units: 160 samples at 8000 Hz are 20 ms.
    static constexpr unsigned kSpan = 160;

    JitterBuffer() {
        qo::sys::Time::setClock([this] { return now; });
    }
    // The clock is global and its function holds this fixture's address, so it has to be replaced
    // before the fixture goes away.
    ~JitterBuffer() override { qo::sys::Time::setClock({}); }

    /// Writes the packets `first` to `last`, whose timestamps follow their numbers.
    void write(unsigned first, unsigned last, bool marker = false) {
        for (unsigned number = first; number <= last; ++number)
            buffer->write({static_cast<uint16_t>(number), number * kSpan, marker, nullptr});
    }

    /// The next packet's number, or -1.
    int read() {
        JitterPacket packet;
        return buffer->read(packet) ? packet.sequence : -1;
    }

    std::vector<int> readAll() {
        std::vector<int> numbers;
        for (int number = read(); number >= 0; number = read())
            numbers.push_back(number);
        return numbers;
    }

    /// How long the next packet is held back.
    unsigned msUntilRead() {
        const uint32_t start = now;
        while (read() < 0 && now - start < 1000)
            ++now;
        return now - start;
    }

    /// The buffer's target length, from how long it prebuffers after running empty.
    unsigned lengthMs() {
        // Packets still waiting would be read first and hide the delay. The probe is consumed too:
        // held back for 30 ms, it means a length of 60.
        readAll();
        write(30000, 30000);
        return 2 * msUntilRead();
    }

    /// Sends 3000 packets, each up to 40 ms late, across the wraps of their numbers, their timestamps and the clock.
    /// Returns the first packet from which on all came out in order. `seed` also sets the reader's phase.
    size_t intactFrom(unsigned seed) {
        constexpr unsigned kPackets = 3000;
        std::mt19937 random(seed);
        std::vector<boost::shared_ptr<qo::ByteArray>> sent;
        std::multimap<unsigned, JitterPacket> arrivals;
        for (unsigned i = 0; i < kPackets; ++i) {
            sent.push_back(boost::make_shared<qo::ByteArray>());
            // The three wraps fall on different packets: the timestamp passes zero at packet 1000,
            // the number at packet 1536 (64000 + 1536 = 65536), and the clock near packet 2000, 40
            // seconds in.
            const JitterPacket packet{static_cast<uint16_t>(64000 + i), (i - 1000) * kSpan, i == 0, sent.back()};
            arrivals.emplace(20 * i + random() % 41, packet);
        }

        decltype(sent) received;
        // The extra 1000 ms let the last packets arrive and play out.
        for (unsigned ms = 0; ms < 20 * kPackets + 1000; ++ms) {
            now = ms - 40'000;
            while (!arrivals.empty() && arrivals.begin()->first == ms)
                buffer->write(arrivals.extract(arrivals.begin()).mapped());
            // One read every 20 ms, at an offset taken from the seed. The data pointer is unique
            // to each packet and so identifies it after the numbers have wrapped.
            if (JitterPacket packet; ms % 20 == seed % 20 && buffer->read(packet))
                received.push_back(packet.data);
        }
        // The comparison from the back would overlook surplus packets at the front, so duplicates
        // are caught here.
        EXPECT_LE(received.size(), sent.size());
        // Compares from the last packet backwards and counts what is left of sent at the first
        // difference. If only packet 4 was lost, everything from 5 on matches and the result is 5;
        // with nothing lost it is 0.
        return sent.rend() - std::mismatch(sent.rbegin(), sent.rend(), received.rbegin(), received.rend()).first;
    }

    uint32_t now = 1000;
    boost::shared_ptr<IJitterBuffer> buffer = IJitterBuffer::New(kSpan, 8000);
    LogLines log;
};

TEST_F(JitterBuffer, Brings3000PacketsWith40MsOfJitterInOrderAcrossEveryWrap) {
    // Twenty seeds put the reader at each of its twenty possible offsets once.
    for (unsigned seed = 0; seed < 20; ++seed) {
        buffer->setDelay(80, 240); // play-out begins after half of that, which must cover the jitter
        EXPECT_EQ(intactFrom(seed), 0U) << seed;
    }
}

TEST_F(JitterBuffer, GrowsFromItsDefaultLengthToCover40MsOfJitterWithinASecond) {
    for (unsigned seed = 0; seed < 40; ++seed) {
        buffer->reset();
        // 50 packets of 20 ms are the second that the buffer has for adapting.
        EXPECT_LE(intactFrom(seed), 50U) << seed;
    }
}

TEST_F(JitterBuffer, RealignsWhenTwiceTheJitterExceeds80PercentOfItsLength) {
    buffer->setDelay(20, 240);
    write(1, 1);
    msUntilRead();
    const auto changesAfter = [&](unsigned number, unsigned ms) {
        now += ms;
        write(number, number);
        read();
        return log.take();
    };
    // The wait above took 10 ms, half of the length of 20, so packet 2 comes 28 ms after packet 1
    // and is 8 ms late. Twice 8 is 16, exactly 80 percent of 20, and nothing changes.
    EXPECT_THAT(changesAfter(2, 10 + 8), IsEmpty());
    // Packet 3 comes 29 ms after packet 2, 9 ms more than the spacing, and 18 exceeds 16.
    EXPECT_THAT(changesAfter(3, 20 + 9), ElementsAre(EndsWith("target realigned to current jitter buffer")));
}

TEST_F(JitterBuffer, OrdersEachPairAcrossTheWrapAndKeepsTheFirstOfTwins) {
    const auto order = [&](std::initializer_list<uint16_t> numbers) {
        for (const uint16_t number : numbers)
            buffer->write({number, 0, false, nullptr});
        now += 100;
        return readAll();
    };
    EXPECT_THAT(order({0, 65535, 1}), ElementsAre(65535, 0, 1));
    // The edge of the wrap rule: a number that is higher by 36863 counts as older, one that is
    // higher by 36862 as newer.
    EXPECT_THAT(order({0, 36863}), ElementsAre(36863, 0));
    EXPECT_THAT(order({36862, 0}), ElementsAre(0, 36862));
    // Each of these comes before the next, and the last before the first.
    EXPECT_THAT(order({0, 20000, 40000, 0, 20000, 40000}), testing::UnorderedElementsAre(0, 20000, 40000));

    buffer->write({7, 111, false, nullptr});
    buffer->write({7, 222, false, nullptr});
    // A read that yields nothing must leave the caller's packet as it was, which the 999 reveals.
    JitterPacket packet{.timestamp = 999, .data = nullptr};
    EXPECT_FALSE(buffer->read(packet));
    EXPECT_EQ(packet.timestamp, 999U);
    now += 100;
    EXPECT_TRUE(buffer->read(packet));
    EXPECT_EQ(packet.timestamp, 111U);
}

TEST_F(JitterBuffer, HoldsBackTheFirstPacketAndEachTalkBurstForHalfItsLength) {
    write(1, 1);
    // The default length is 60 ms, hence 30 here and after a marker; a packet that simply
    // continues the burst is not delayed.
    EXPECT_EQ(msUntilRead(), 30U);
    write(2, 2);
    EXPECT_EQ(msUntilRead(), 0U);
    write(3, 3, true);
    EXPECT_EQ(msUntilRead(), 30U);
    EXPECT_EQ(lengthMs(), 60U);
}

TEST_F(JitterBuffer, WaitsOutGapsInsteadOnceEveryPacketIsMarked) {
    // Ten marked packets in a row are still taken as ten talk bursts, without a warning.
    for (unsigned number = 101; number <= 110; ++number) {
        write(number, number, true);
        msUntilRead();
    }
    EXPECT_THAT(log.take(), testing::Not(Contains(testing::StartsWith("[WARN]"))));

    write(112, 113, true);
    // Far longer than the usual 30 ms of hold-back: with markers ignored, time alone no longer
    // releases packet 112 while 111 is missing.
    now += 500;
    EXPECT_EQ(read(), -1);
    EXPECT_THAT(log.take(), Contains("[WARN] vek::impl::JitterBuffer: Every packet has Marker bit, ignoring them from "
                                     "this client!"));
    write(114, 114, true); // 60 ms beyond the missing packet
    JitterPacket packet;
    EXPECT_TRUE(buffer->read(packet));
    EXPECT_EQ(packet.sequence, 112);
    // The marker is also cleared in what the reader gets. A reset, as below, makes markers count
    // again; 19200 is 120 * 160.
    EXPECT_FALSE(packet.marker);

    buffer->reset();
    log.take();
    write(120, 120, true);
    EXPECT_THAT(log.take(), ElementsAre(EndsWith("Received start of talk burst: 19200")));
}

TEST_F(JitterBuffer, SkipsABacklogAtFirstThenGrowsToHoldOneUpToItsLimit) {
    write(1, 10);
    now += 30;
    // Packet 10 has timestamp 1600, and 60 ms are 480 units, so whatever lies before 1120, the
    // timestamp of packet 7, is skipped.
    EXPECT_THAT(readAll(), ElementsAre(7, 8, 9, 10));
    EXPECT_EQ(lengthMs(), 60U);

    write(11, 16);
    EXPECT_THAT(readAll(), ElementsAre(11, 12, 13, 14, 15, 16));
    // From packet 11 to 16 there are five steps of 20 ms, and the length grows to those 100 ms
    // instead of dropping any.
    EXPECT_EQ(lengthMs(), 100U);

    write(21, 36);
    // Packets 21 to 36 span 300 ms, but the length stops at 240 ms or 1920 units. 5760 - 1920 =
    // 3840 is packet 24, so 23 with 3680 is too late.
    EXPECT_EQ(read(), 24);
    EXPECT_THAT(log.take(), Contains(EndsWith("oldest packet (3680 < 3840) too late, throwing away")));
    EXPECT_EQ(lengthMs(), 240U);
}

TEST_F(JitterBuffer, ShrinksByHalfEveryFiveCalmSecondsDownToWhatItsJitterNeeds) {
    buffer->setDelay(20, 240);
    write(1, 1);
    msUntilRead();
    // Thirteen packets at once span 240 ms and drive the length up to its limit, from where it can
    // shrink.
    write(2, 14);
    readAll();
    log.take();

    for (unsigned number = 15; number < 1200; ++number) {
        // Gaps of 36 and 4 ms average 20 but are each 16 ms off. Twice 16 is 32, just 80 percent
        // of 40, so the length settles at 40 instead of 30. The loop lasts about 23.7 seconds,
        // leaving time for a fourth step that must not come.
        now += number % 2 == 0 ? 4 : 36;
        write(number, number);
        // Packets 15 to 22 build up a stock of eight, from which the extra reads below take seven,
        // one at a time.
        if (number > 22)
            read();
        if (number % 100 == 0 && number < 800)
            read();
    }
    std::vector<std::string> changes = log.take();
    EXPECT_THAT(changes,
                ElementsAre(EndsWith("target size decreased to 120 ms)"), EndsWith("target size decreased to 60 ms)"),
                            EndsWith("target size decreased to 40 ms)")));
}

TEST_F(JitterBuffer, DropsItsOldestPacketWhenFullAndEverythingWhenItStaysFull) {
    struct Case {
        unsigned span, maxMs, capacity;
    };
    // Packets of 40 samples last 5 ms: 240 ms hold 48 and the capacity is one more, while 60 ms
    // hold 12 but 20 are still kept. Packets of a single sample stop at 241.
    for (const Case& with : {Case{40, 60, 20}, Case{40, 240, 49}, Case{1, 240, 241}}) {
        buffer = IJitterBuffer::New(with.span, 8000);
        buffer->setDelay(0, with.maxMs);
        const auto keptOf = [&](unsigned count) {
            buffer->reset();
            // Equal timestamps keep lateness out of it, so only the count can drop a packet.
            for (unsigned number = 1; number <= count; ++number)
                buffer->write({static_cast<uint16_t>(number), 0, false, nullptr});
            return readAll();
        };
        std::vector<int> newest(with.capacity);
        std::iota(newest.begin(), newest.end(), 21);
        // Twenty overflows drop packets 1 to 20 one by one, silently. The 21st in a row empties
        // the buffer, and only the packet that caused it remains.
        EXPECT_EQ(keptOf(with.capacity + 20), newest);
        EXPECT_THAT(log.take(), IsEmpty());
        EXPECT_THAT(keptOf(with.capacity + 21), ElementsAre(with.capacity + 21));
        EXPECT_THAT(log.take(), ElementsAre(EndsWith("buffer continuously full, throwing away entire buffer.")));
    }
}

} // namespace
} // namespace vek::test
