/*
 * Tests the device that plays and records at once, above all its echo cancellation, its 5 ms
 * frames and its interrupts. The echo test feeds the scripted speaker's output back into the
 * scripted microphone under a clock that it moves by hand, so that delay and timing are exact. The
 * other tests use the same pair to see which bytes reach the speaker, where a read ends, and what
 * is left after a failed open.
 */
#include "impl/dev/fd_device.h"
#include "tests/impl/dev/scripted_driver.h"
#include "tests/support/log_lines.h"

#include <qo/sys.h>
#include <vek/dsp.h>

#include <gmock/gmock.h>

namespace vek::test {
namespace {

class FullDuplexDevice : public testing::Test {
protected:
    FullDuplexDevice() {
        // The clock is global and the lambda refers to this fixture, so the destructor has to take
        // it out again.
        qo::sys::Time::setClock([this] { return now; });
    }
    ~FullDuplexDevice() override { qo::sys::Time::setClock({}); }

    /// The level of the sixth second of a call in which the microphone hears nothing but the loudspeaker, 20 ms late.
    double echoLevel(unsigned rate) {
        constexpr unsigned kDeviceFrameBytes = 480;
        EXPECT_TRUE(duplex.open({rate, 16, 1}));
        // The microphone reads played from its beginning, so these four silent frames of 5 ms are
        // the delay of 20 ms.
        speaker.played.assign(4 * kDeviceFrameBytes, 0);
        microphone.hear = [&, at = size_t{0}]() mutable { return speaker.played.at(at++); };
        const auto tick = [&] {
            now += 5;
            // While the speaker stands still, silence is added in its place; otherwise the
            // microphone would catch up with the end of played, and at() would throw.
            if (speaker.running)
                speaker.finish();
            else
                speaker.played.resize(speaker.played.size() + kDeviceFrameBytes);
            microphone.finish();
        };
        speaker.onBusy = microphone.onBusy = {};

        const Pcm far = noise(6 * rate, 3000);
        Pcm near(far.size());
        const unsigned frame = rate / 200;
        // Records one frame ahead, so that no read has to wait: on this single thread nothing
        // could release it.
        tick();
        for (size_t at = 0; at + frame <= far.size(); at += frame) {
            tick();
            duplex.read(&near[at], 2 * frame);
            // The first write that finds the queue full starts the loudspeaker, and needs a buffer back from it.
            speaker.onBusy = [&] { speaker.finish(speaker.queued.size() == 12 ? 1 : 0); };
            duplex.write(&far[at], 2 * frame);
        }
        // The first five seconds are left out to give the canceller time to adapt.
        return rms(PcmView(near).subspan(5 * rate));
    }

    uint32_t now = 1000;
    ScriptedDriver driver;
    ScriptedDevice& microphone = driver.capture;
    ScriptedDevice& speaker = driver.render;
    dev::impl::FullDuplexDevice duplex{driver, {}, {}};
};

TEST_F(FullDuplexDevice, CancelsTheEchoOfWhatItPlays) {
    for (const unsigned rate : {8000, 44100}) {
        duplex.setKelsinFlags(0);
        const double untreated = echoLevel(rate);
        duplex.setKelsinFlags(dsp::KELSIN_FLAG_ECHO_CANCELLATION);
        // Makes sure that there is an echo to cancel, as the ratio below would mean little without
        // one.
        EXPECT_GT(untreated, 1000);
        EXPECT_GE(decibels(untreated / echoLevel(rate)), 15) << rate;
    }
}

TEST_F(FullDuplexDevice, PlaysWholeFramesAndKeepsWhatAnInterruptedWriteLeft) {
    ASSERT_TRUE(duplex.open({48000, 8, 2}));
    // A 5 ms frame has 240 samples of two one-byte channels, 480 bytes, so 479 are held back. The
    // interrupted write adds nothing to them, and the silence that follows completes the frame.
    EXPECT_EQ(duplex.write(Bytes(479, 129).data(), 479), 479U);
    EXPECT_THAT(speaker.queued, testing::IsEmpty());
    duplex.interrupt(false);
    EXPECT_EQ(duplex.write(Bytes{129}.data(), 1), 0U);
    EXPECT_EQ(duplex.write(nullptr, 480), 480U);

    speaker.onBusy = [&] { speaker.finish(2); };
    duplex.flush();
    // The 8-bit value 129 is one step above the middle, which is 256 in 16 bits.
    Pcm expected(240, 256);
    expected.resize(480);
    EXPECT_EQ(toPcm(speaker.played), expected);
}

TEST_F(FullDuplexDevice, EndsOneReadForEachInterruptWhereverInAFrameItFalls) {
    for (const unsigned rate : {16000, 44100, 48000}) {
        ASSERT_TRUE(duplex.open({rate, 16, 1}));
        const unsigned frameBytes = duplex.format().bytesForMs(5);
        int buffersLeft = 0;
        microphone.onBusy = [&] {
            microphone.finish();
            if (--buffersLeft == 0)
                duplex.interrupt(true);
        };
        for (int buffers = 1; buffers < 10; ++buffers) {
            buffersLeft = buffers;
            const unsigned delivered = duplex.read(nullptr, 20 * frameBytes);
            EXPECT_LT(delivered, 20 * frameBytes) << rate;
            EXPECT_EQ(delivered % frameBytes, 0U);
        }

        duplex.interrupt(true);
        EXPECT_EQ(duplex.read(nullptr, frameBytes), 0U) << "nothing stale is left of the frame that was cut short";
        duplex.interrupt(true);
        duplex.read(nullptr, 0);
        LogLines log;
        EXPECT_EQ(duplex.read(nullptr, frameBytes), frameBytes);
        EXPECT_THAT(log.take(),
                    testing::ElementsAre("[DBG1] vek::dev::impl::FullDuplexDevice: echo buffer got failed"));
    }
}

TEST_F(FullDuplexDevice, StaysClosedAfterAFailedOpenAndKeepsItsFlags) {
    duplex.setKelsinFlags(5);
    // No channels, too low a rate, an unsupported depth, too many channels. At 199 Hz, 5 ms do not
    // hold one whole sample, while at 200 Hz they hold exactly one. Each attempt starts from an
    // open device, which the failure must close.
    for (const Format& format : {Format{8000, 16, 0}, Format{199, 16, 1}, Format{8000, 24, 1}, Format{8000, 16, 3}}) {
        ASSERT_TRUE(duplex.open({200, 8, 1}));
        EXPECT_FALSE(duplex.open(format) || duplex.opened());
    }
    speaker.openError = -EBUSY;
    EXPECT_FALSE(duplex.open({8000, 16, 1}) || microphone.open);

    duplex.interrupt(true);
    duplex.flush();
    EXPECT_EQ(duplex.read(nullptr, 80) + duplex.write(nullptr, 80), 0U);
    EXPECT_EQ(duplex.format(), Format());
    EXPECT_EQ(duplex.kelsinFlags(), 5U);
}

} // namespace
} // namespace vek::test
