#include <qo/sys.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace vek::test {
namespace {

using namespace qo::sys;

struct Waiter : IRunnable {
    void run() override {
        wake.wait();
        ownHandle.reset();
        done.signal();
    }
    void stop() override { wake.signal(); }

    SyncPoint wake;
    SyncPoint done;
    boost::shared_ptr<IThread> ownHandle;
};

TEST(SyncPoint, KeepsASignalForOneWait) {
    SyncPoint point;
    point.signal();
    point.signal();
    EXPECT_TRUE(point.wait(0));
    EXPECT_FALSE(point.wait(1));
}

TEST(Thread, EveryCallerOfStopWaitsForTheEnd) {
    const auto thread = IThread::New(boost::make_shared<Waiter>(), 1, 0x40000);
    EXPECT_TRUE(thread->isRunning());
    const auto stop = [&] {
        thread->stop();
        EXPECT_FALSE(thread->isRunning());
    };
    const std::jthread other(stop);
    stop();
}

TEST(Thread, MayReleaseItsOwnHandle) {
    const auto waiter = boost::make_shared<Waiter>();
    waiter->ownHandle = IThread::New(waiter, 0, 0);
    waiter->wake.signal();
    EXPECT_TRUE(waiter->done.wait(60'000));
}

TEST(Time, FollowsTheHostsClockUntilItIsTakenAway) {
    const uint32_t before = Time::tickCount();
    Time::setClock([before] { return before - 1000; });
    EXPECT_EQ(Time::tickCount(), before - 1000);
    Time::setClock({});
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(static_cast<int32_t>(Time::tickCount() - before), 5);
}

} // namespace
} // namespace vek::test
