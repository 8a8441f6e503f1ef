#include "impl/dev/vol_ctrl.h"
#include "tests/impl/dev/scripted_driver.h"
#include "tests/support/log_lines.h"
#include "tests/support/peers.h"
#include "tests/support/sound_server.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <future>

namespace vek::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Listener final : dev::IVolumeListener {
    void volumeChanged(boost::shared_ptr<dev::IVolumeCtrl> control) override {
        heard.push_back(control->volume());
        if (closes)
            control->close();
    }

    std::vector<unsigned> heard;
    bool closes = false;
};

class VolumeCtrl : public testing::Test {
protected:
    void changeElsewhere(unsigned value) {
        mixer.value = value;
        mixer.touched = true;
    }

    ScriptedDriver driver;
    ScriptedVolume& mixer = driver.volume;
    boost::shared_ptr<dev::IVolumeCtrl> control =
        boost::make_shared<dev::impl::VolumeCtrl>(driver, true, qo::ByteArray());
    boost::shared_ptr<Listener> listener = boost::make_shared<Listener>();
    LogLines log;
};

TEST_F(VolumeCtrl, RoundsBetweenPercentAndTheMixersUnits) {
    struct Case {
        unsigned maximum, percent, value, readBack;
    };
    for (const Case& with : {Case{65535, 50, 32767, 50}, Case{65535, 1, 655, 1}, Case{65535, 2, 1311, 2},
                             Case{100, 150, 150, 150}, Case{0, 50, 0, 0}, Case{2'000'000'000, 75, 1'500'000'000, 75}}) {
        mixer.maximum = with.maximum;
        ASSERT_TRUE(control->open({}));
        control->setVolume(with.percent);
        EXPECT_EQ(mixer.value, with.value);
        EXPECT_EQ(control->volume(), with.readBack);
    }

    mixer.error = -EIO;
    control->setVolume(10);
    EXPECT_EQ(control->volume(), 75U);
    EXPECT_THAT(log.take(), ElementsAre("[DBG1] mixerSetControlDetails err=-5"));
}

TEST_F(VolumeCtrl, TakesTheSourceLineWhenItMustAndStaysClosedWithoutAValue) {
    mixer.value = 32768;
    ASSERT_TRUE(control->open({}));
    EXPECT_EQ(mixer.selected, sound::Line::kDestination);
    mixer.selectErrors[sound::Line::kDestination] = -ENOTSUP;
    ASSERT_TRUE(control->open({}));
    EXPECT_EQ(mixer.selected, sound::Line::kSource);
    EXPECT_EQ(control->volume(), 50U);

    const auto whyNotOpen = [&] {
        EXPECT_FALSE(control->open({}) || control->opened());
        EXPECT_EQ(control->volume(), 0U);
        return log.take().back();
    };
    mixer.error = -EIO;
    EXPECT_EQ(whyNotOpen(), "[DBG1] mixerGetControlDetails err=-5");
    mixer.selectErrors[sound::Line::kSource] = -ENOENT;
    EXPECT_EQ(whyNotOpen(), "[DBG1] getMixerLineControls\tmxline.cConnections=0");
    driver.devices.clear();
    EXPECT_EQ(whyNotOpen(), "[DBG1] vek::dev::impl::VolumeCtrl: device not found");
}

TEST_F(VolumeCtrl, NotifiesALivingListenerOfRealChangesOnTheThreadThatOpenedIt) {
    mixer.maximum = 100;
    ASSERT_TRUE(control->open(listener));
    changeElsewhere(0);
    EXPECT_EQ(dev::dispatchNotices(0), 0U);
    changeElsewhere(30);
    EXPECT_EQ(std::async(std::launch::async, dev::dispatchNotices, 0).get(), 0U);
    EXPECT_EQ(dev::dispatchNotices(0), 1U);

    listener->closes = true;
    changeElsewhere(40);
    dev::dispatchNotices(0);
    changeElsewhere(50);
    dev::dispatchNotices(0);
    EXPECT_THAT(listener->heard, ElementsAre(30, 40));

    ASSERT_TRUE(control->open(listener));
    listener.reset();
    changeElsewhere(60);
    EXPECT_EQ(dev::dispatchNotices(0), 0U);
    EXPECT_EQ(control->volume(), 60U);
}

TEST(VolumeOfTheServer, ShowsInPactlAndNotifiesOnceOfAChangeFromThere) {
    SoundServer server;
    const auto listener = boost::make_shared<Listener>();
    for (const bool capture : {false, true}) {
        const std::string volume = capture ? std::string("source-volume ") + SoundServer::kSource
                                           : std::string("sink-volume ") + SoundServer::kSink;
        const auto control = dev::IVolumeCtrl::New(capture, {});
        ASSERT_TRUE(control->open(listener));
        EXPECT_EQ(control->volume(), 100U);
        control->setVolume(37);
        EXPECT_THAT(mustRun("pactl get-" + volume), HasSubstr(" 37% "));
        EXPECT_EQ(dev::dispatchNotices(50), 0U);

        const auto change = std::async(std::launch::async, [&] { mustRun("pactl set-" + volume, "80%"); });
        EXPECT_EQ(dev::dispatchNotices(60'000), 1U);
        EXPECT_EQ(dev::dispatchNotices(100), 0U);
        EXPECT_THAT(std::exchange(listener->heard, {}), ElementsAre(80));

        if (capture) {
            change.wait();
            server.kill();
            control->setVolume(10);
            EXPECT_EQ(control->volume(), 80U);
            EXPECT_EQ(dev::dispatchNotices(50), 0U);
        }
    }
}

} // namespace
} // namespace vek::test
