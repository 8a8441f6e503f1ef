/*
 * Runs each check on a capture and on a render stream, against a sound server of the test's own.
 * The driver returns buffers through a callback, which notes their indices under a mutex and wakes
 * the test. A test queues buffers by index, then takes the noted indices and compares their order.
 * Timing matters in some tests, since a stream must neither return buffers early nor all at once.
 */
#include "platform/sound/driver.h"
#include "tests/support/sound_server.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vek::test {
namespace {

using namespace std::chrono_literals;
using sound::Direction;
using testing::ElementsAre;
using testing::IsEmpty;

/// A stream on the test's server with four buffers of 50 ms, which notes the order in which they come back.
class SoundStream : public testing::TestWithParam<Direction> {
protected:
    // 50 ms at 8000 samples a second are 400 samples, of two bytes each.
    static constexpr unsigned kBufferBytes = 800;

    void SetUp() override {
        const auto done = [this](sound::Buffer& buffer) {
            const std::lock_guard lock(_mutex);
            // The index is the buffer's distance from the first one, so the vector must not be
            // resized while the stream holds buffers.
            _returned.push_back(static_cast<int>(&buffer - buffers.data()));
            _changed.notify_one();
        };
        ASSERT_EQ(sound::systemDriver().openStream("loop", {GetParam(), 8000, 16, 1, kBufferBytes, 4}, done, stream),
                  0);
    }

    void queue(std::initializer_list<int> indices) {
        for (const int index : indices)
            ASSERT_EQ(stream->queue(buffers[index]), 0);
    }

    // With 0 it returns at once. Otherwise it gives up after 60 s and hands over what there is, so
    // a stuck stream fails the comparison and does not hang the test. Taking empties the list, so
    // the next call sees only later returns.
    std::vector<int> takeReturned(size_t atLeast = 0) {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, 60s, [&] { return _returned.size() >= atLeast; });
        return std::exchange(_returned, {});
    }

    SoundServer server;
    std::vector<sound::Buffer> buffers{4, {Bytes(kBufferBytes)}};

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<int> _returned;

protected:
    // Declared last and so destroyed first, while the buffers, the mutex and the list that its
    // callback uses still exist.
    std::unique_ptr<sound::Stream> stream;
};

TEST_P(SoundStream, HoldsItsBuffersUntilStartedOrReset) {
    queue({2, 0, 1});
    std::this_thread::sleep_for(200ms);
    EXPECT_THAT(takeReturned(), IsEmpty());
    EXPECT_EQ(stream->reset(), 0);
    EXPECT_THAT(takeReturned(), ElementsAre(2, 0, 1));
}

TEST_P(SoundStream, ReturnsBuffersInOrderAndGoesOnAfterRunningDryOrAPause) {
    ASSERT_EQ(stream->start(), 0);
    queue({3, 1, 0, 2});
    EXPECT_THAT(takeReturned(4), ElementsAre(3, 1, 0, 2));

    std::this_thread::sleep_for(700ms); // longer than either ring
    queue({0, 1});
    EXPECT_THAT(takeReturned(2), ElementsAre(0, 1));

    ASSERT_EQ(stream->stop(), 0);
    // Buffers may be queued while the stream is stopped; they come back after the next start.
    queue({2, 3});
    ASSERT_EQ(stream->start(), 0);
    EXPECT_THAT(takeReturned(2), ElementsAre(2, 3));
    EXPECT_EQ(buffers[3].recorded, GetParam() == Direction::kCapture ? kBufferBytes : 0);
}

TEST_P(SoundStream, NeverEmptiesItsQueueInOneBurst) {
    ASSERT_EQ(stream->start(), 0);
    queue({0});
    takeReturned(1);
    std::this_thread::sleep_for(250ms); // audio piles up in a capture ring

    const auto start = std::chrono::steady_clock::now();
    queue({1, 2});
    takeReturned(2);
    // Two buffers hold 100 ms. Piled-up audio may fill the first at once, but the second must not
    // follow in the same instant, so at least one buffer's length has to pass.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST_P(SoundStream, ReturnsEverythingAndFailsOnceTheDeviceIsGone) {
    queue({0, 1, 2, 3});
    server.kill();
    // The result is left unchecked, since the test asks only that the buffers return and that
    // later calls fail.
    stream->start();
    EXPECT_THAT(takeReturned(4), ElementsAre(0, 1, 2, 3));
    EXPECT_LT(stream->stop(), 0);
    EXPECT_LT(stream->queue(buffers[0]), 0);
    EXPECT_LT(stream->start(), 0);
}

TEST_P(SoundStream, RefusesAFormatThatWouldNeedHugeBuffers) {
    const auto open = [&](unsigned rate, unsigned channels) {
        // With 8-bit samples, `channels` bytes are exactly one sample for each channel, the
        // smallest whole buffer.
        return sound::systemDriver().openStream("null", {GetParam(), rate, 8, channels, channels, 4}, {}, stream);
    };
    EXPECT_EQ(open(768'000, 128), 0);
    EXPECT_EQ(open(768'001, 1), -EINVAL);
    EXPECT_EQ(open(8000, 129), -EINVAL);
}

INSTANTIATE_TEST_SUITE_P(Both, SoundStream, testing::Values(Direction::kCapture, Direction::kRender),
                         [](const auto& test) { return test.param == Direction::kCapture ? "capture" : "render"; });

} // namespace
} // namespace vek::test
