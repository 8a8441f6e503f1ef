/*
 * Checks how the wave devices choose a device, queue their buffers, and react to underruns,
 * overruns, driver errors and interrupts. The scripted driver stands in for the hardware: a buffer
 * is played or recorded only when a test calls finish, directly or through onBusy, so each test
 * decides when a waiting call may go on. The fixture opens a capture and a render device on one
 * such driver, and the tests compare what was read, played or left in the queue.
 */
#include "impl/dev/device.h"
#include "impl/dev/device_list.h"
#include "tests/impl/dev/scripted_driver.h"
#include "tests/support/log_lines.h"

#include <gmock/gmock.h>

#include <future>

namespace vek::test {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Format kBytesFormat{8000, 8, 1};

qo::ByteArray identifier(unsigned size, uint8_t fill) {
    return {Bytes(size, fill).data(), size};
}

TEST(DeviceList, FallsBackOnTheDefaultDeviceAndThenOnNone) {
    ScriptedDriver driver;
    EXPECT_EQ(dev::waveDeviceId(driver, true, identifier(16, 1)), "microphone");
    EXPECT_EQ(dev::waveDeviceId(driver, false, identifier(16, 2)), "speaker");
    // An identifier must match in full and in the right direction: these are empty, a byte short,
    // a byte long, and that of the microphone, which is not among the render devices.
    for (const auto& uuid : {qo::ByteArray(), identifier(15, 2), identifier(17, 2), identifier(16, 1)})
        EXPECT_EQ(dev::waveDeviceId(driver, false, uuid), "default");

    LogLines log;
    // The scripted driver fills the list even when it returns an error, and the entries it gave
    // must still be used.
    driver.listError = -EIO;
    EXPECT_EQ(dev::listDevices(driver, false).size(), 2U);
    EXPECT_THAT(log.take(), ElementsAre("[DBG1] IDevice::Enum DirectSoundEnumerateW err=-5"));

    driver.devices.clear();
    EXPECT_EQ(dev::waveDeviceId(driver, false, identifier(16, 2)), std::nullopt);
    EXPECT_TRUE(dev::impl::WaveIORender(driver, identifier(16, 2)).open(kBytesFormat, 4, 1));
    EXPECT_EQ(driver.render.name, "default");
}

/// A capture and a render device, each with three buffers of four bytes.
class WaveDevice : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(source.open(kBytesFormat, 4, 3));
        ASSERT_TRUE(render.open(kBytesFormat, 4, 3));
    }

    Bytes read(unsigned count) {
        Bytes bytes(count);
        bytes.resize(source.read(bytes.data(), count));
        return bytes;
    }

    unsigned write(const Bytes& bytes) { return render.write(bytes.data(), bytes.size()); }

    // The devices below hold on to the driver, so it is declared first and destroyed last.
    ScriptedDriver driver;
    ScriptedDevice& microphone = driver.capture;
    ScriptedDevice& speaker = driver.render;
    dev::impl::WaveIOSource source{driver, {}};
    dev::impl::WaveIORender render{driver, {}};
    LogLines log;
};

TEST_F(WaveDevice, PlaysOnceTheQueueIsFullAndFillsItAgainAfterAnUnderrun) {
    const Bytes audio = randomBytes(16);
    EXPECT_EQ(render.write(audio.data(), 12), 12U);
    EXPECT_FALSE(speaker.running);

    // The fourth buffer of audio finds all three in use, which starts the speaker. The start calls
    // onBusy with nothing played yet, and one buffer comes back; the call after the refill finds 4
    // bytes played and finishes none, so three stay queued.
    speaker.onBusy = [&] { speaker.finish(speaker.played.empty() ? 1 : 0); };
    EXPECT_EQ(render.write(&audio[12], 4), 4U);
    EXPECT_TRUE(speaker.running);

    speaker.finish(3);
    EXPECT_EQ(speaker.played, audio);
    // All buffers have run out, so the device must collect three full ones again before it
    // restarts. Closing then drops these 12 bytes unplayed.
    EXPECT_EQ(render.write(audio.data(), 12), 12U);
    EXPECT_FALSE(speaker.running);

    render.close();
    EXPECT_EQ(speaker.played, audio);
    EXPECT_THAT(speaker.queued, IsEmpty());
}

TEST_F(WaveDevice, FlushesWholeBuffersOnlyAndTakesNullForSilence) {
    speaker.keepPace();
    EXPECT_EQ(write({1, 2, 3, 4, 5}), 5U);
    render.flush();
    EXPECT_THAT(speaker.played, ElementsAre(1, 2, 3, 4));
    // The three silent samples, 128 in unsigned 8-bit audio, complete the buffer that already
    // holds the 5.
    EXPECT_EQ(render.write(nullptr, 3), 3U);
    render.flush();
    EXPECT_THAT(speaker.played, ElementsAre(1, 2, 3, 4, 5, 128, 128, 128));
}

TEST_F(WaveDevice, CapturesFromTheFirstReadAndDropsEverythingAfterAnOverrun) {
    EXPECT_FALSE(microphone.running);
    microphone.keepPace();
    EXPECT_THAT(read(3), ElementsAre(0, 1, 2));
    EXPECT_EQ(source.read(nullptr, 3), 3U);
    EXPECT_THAT(read(3), ElementsAre(6, 7, 8));

    microphone.finish(2); // 12 to 19, while 9 to 11 are still unread
    // All three buffers are full by now and none is left to record into. The read drops 9 to 19
    // and goes on with fresh audio.
    EXPECT_THAT(read(5), ElementsAre(20, 21, 22, 23, 24));
}

TEST_F(WaveDevice, ReturnsShortWhenABufferIsRefusedAndKeepsThatBuffer) {
    speaker.queueError = -EIO;
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_EQ(write({1, 2, 3, 4, 5}), 0U);
    EXPECT_THAT(log.take(), Contains("[DBG1] vek::dev::impl::WaveIORender: waveOutWrite err=-5"));
    render.flush();
    speaker.queueError = 0;
    EXPECT_EQ(write(Bytes(12, 9)), 12U);
    EXPECT_EQ(speaker.queued.size(), 3U);

    microphone.keepPace();
    microphone.queueError = -EIO;
    // The first buffer is read out, but the driver refuses to take it back, so the read ends with
    // 4 of 10 bytes. Once the error is gone the refused buffer is queued again, and the audio goes
    // on at 4 with no gap.
    EXPECT_THAT(read(10), ElementsAre(0, 1, 2, 3));
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_THAT(read(10), IsEmpty());
    microphone.queueError = 0;
    EXPECT_THAT(read(2), ElementsAre(4, 5));
}

TEST_F(WaveDevice, LetsEachInterruptEndExactlyOneCall) {
    render.interrupt();
    EXPECT_EQ(write({1, 2, 3, 4}), 0U);
    EXPECT_EQ(write({1, 2, 3, 4}), 4U);
    render.interrupt();
    render.flush();
    EXPECT_FALSE(speaker.running);
    render.interrupt();
    // Even a call for no bytes uses up the interrupt, so the next write goes through.
    EXPECT_EQ(write({}), 0U);
    EXPECT_EQ(write({1}), 1U);

    // This one comes as the read finishes anyway, so it is left for the next.
    microphone.onBusy = [&, first = true]() mutable {
        microphone.finish();
        if (std::exchange(first, false))
            source.interrupt();
    };
    EXPECT_THAT(read(4), ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(read(4), IsEmpty());
    EXPECT_THAT(read(4), ElementsAre(4, 5, 6, 7));
}

TEST_F(WaveDevice, ReleasesAWaitingCallWhenAnotherThreadInterrupts) {
    const auto interrupted = [](dev::IDevice& device, ScriptedDevice& scripted, const auto& call) {
        std::promise<void> started;
        // A promise can be fulfilled only once, so the scripted device must become busy just once
        // per call. It does, as nothing finishes a buffer while the call waits.
        scripted.onBusy = [&] { started.set_value(); };
        auto result = std::async(std::launch::async, call);
        started.get_future().wait();
        EXPECT_EQ(result.wait_for(20ms), std::future_status::timeout);
        device.interrupt();
        return result.get();
    };
    EXPECT_THAT(interrupted(source, microphone, [&] { return read(100); }), IsEmpty());
    EXPECT_EQ(interrupted(render, speaker, [&] { return write(Bytes(100)); }), 12U);
    // Reopening empties the queue and stops the speaker, so that the flush has to start it and
    // onBusy is called again.
    ASSERT_TRUE(render.open(kBytesFormat, 4, 3));
    write(Bytes(4));
    interrupted(render, speaker, [&] { render.flush(); });
}

TEST_F(WaveDevice, StaysClosedAfterAFailedOpen) {
    EXPECT_FALSE(render.open(kBytesFormat, 0, 3));
    EXPECT_FALSE(render.open(kBytesFormat, 4, 0));
    EXPECT_FALSE(source.open(kBytesFormat, 4, 1));
    speaker.openError = -EBUSY;
    EXPECT_FALSE(render.open(kBytesFormat, 4, 3));
    // A source queues its buffers while it opens, so a refusal there has to fail the open and
    // close the stream.
    microphone.queueError = -EIO;
    EXPECT_FALSE(source.open(kBytesFormat, 4, 3));
    EXPECT_THAT(log.take(), testing::IsSupersetOf({"[DBG1] vek::dev::impl::WaveIORender: waveOutOpen err=-16",
                                                   "[DBG1] vek::dev::impl::WaveHeaders: waveInAddBuffer err=-5"}));

    EXPECT_FALSE(source.opened() || render.opened() || microphone.open || speaker.open);
    EXPECT_THAT(read(4), IsEmpty());
    EXPECT_EQ(write({1}), 0U);
    render.flush();
}

} // namespace
} // namespace vek::test
