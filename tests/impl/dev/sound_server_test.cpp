// The public interfaces, through ALSA and a real sound server. Nothing here depends on how fast the machine is.
#include "tests/support/microphone.h"
#include "tests/support/peers.h"
#include "tests/support/sound_server.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

namespace vek::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Field;

class RealDevices : public testing::Test {
protected:
    static qo::ByteArray speakerNamed(const char* name) {
        for (const dev::NameAndUUID& device : dev::IDevice::Enum(false))
            if (device.name == name)
                return device.uuid;
        throw std::runtime_error("no such device");
    }

    static void expectTone(const Pcm& heard, double hz, double ms) {
        ASSERT_NEAR(static_cast<double>(heard.size()) / 48, ms, 2);
        EXPECT_NEAR(pitchOf(heard, 48000), hz, hz * 0.005);
    }

    SoundServer server;
};

TEST_F(RealDevices, AreListedAndOpenedByTheirIdentifiers) {
    const auto speakers = dev::IDevice::Enum(false);
    const auto microphones = dev::IDevice::Enum(true);
    const auto named = [](const char* name) { return Field(&dev::NameAndUUID::name, name); };
    ASSERT_THAT(std::vector(speakers.begin(), speakers.end()),
                ElementsAre(named("default"), named("loop"), named("absent")));
    EXPECT_TRUE(speakers[0].uuid.empty());
    EXPECT_EQ(speakers[1].uuid.size(), 16U);

    const auto opens = [](const qo::ByteArray& uuid) {
        return dev::IDevice::New(false, uuid)->open({8000, 8, 2}, 160, 4);
    };
    EXPECT_TRUE(opens(speakers[1].uuid));
    EXPECT_FALSE(opens(speakers[2].uuid));
    EXPECT_TRUE(opens(microphones[2].uuid)) << "unknown among the speakers, so it means the default";
}

TEST_F(RealDevices, KeepThePitchAndTheTailOfATone) {
    for (const auto& [rate, ms] : {std::pair{8000U, 100U}, {44100U, 2000U}}) {
        const Format format{rate, 16, 1};
        const Bytes tone = toBytes(sine(1000, rate, rate * ms / 1000));
        Microphone microphone;
        const auto device = dev::IDevice::New(false, {});
        ASSERT_TRUE(device->open(format, format.bytesForMs(20), 50));
        auto& render = dynamic_cast<IRender&>(*device);
        EXPECT_EQ(render.write(tone.data(), tone.size()), tone.size());
        render.flush();
        device->close();
        expectTone(microphone.sounds(), 1000, ms);
    }
}

TEST_F(RealDevices, CarryAToneInFullDuplex) {
    const auto duplex = dev::IFullDuplexDevice::New({}, {});
    for (const unsigned rate : {8000, 16000, 22050, 44100, 48000}) {
        ASSERT_TRUE(duplex->open({rate, 16, 1}));
        std::thread writer([&] {
            const Bytes tone = toBytes(sine(1000, rate, rate / 50));
            while (duplex->render()->write(tone.data(), tone.size()) != 0) {
            }
        });

        // The queue is only 60 ms long, so a busy machine breaks the tone up. One clean stretch shows enough.
        Pcm heard(rate / 20);
        const auto isClean = [&] {
            return rms(heard) > 5000 && amplitudeAt(heard, 1000, rate) > 1.4 * rms(heard) &&
                   std::abs(pitchOf(heard, rate) - 1000) < 5;
        };
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!isClean() && std::chrono::steady_clock::now() < deadline)
            duplex->source()->read(heard.data(), 2 * heard.size());
        EXPECT_TRUE(isClean()) << rate;

        duplex->interrupt(false);
        writer.join();
    }
}

TEST_F(RealDevices, EndABlockedReadAndWriteWhenTheServerDies) {
    constexpr Format kFormat{8000, 16, 1};
    constexpr unsigned kAnHour = kFormat.bytesForMs(3'600'000);
    const auto microphone = dev::IDevice::New(true, {});
    const auto speaker = dev::IDevice::New(false, {});
    const auto duplex = dev::IFullDuplexDevice::New({}, {});
    ASSERT_TRUE(microphone->open(kFormat, 320, 10) && speaker->open(kFormat, 320, 10) && duplex->open(kFormat));

    const auto transfer = [=](ISource* source, IRender* render) {
        auto reading = std::async(std::launch::async, [=] { return source->read(nullptr, kAnHour); });
        EXPECT_LT(render->write(nullptr, kAnHour / 60), kAnHour / 60);
        render->flush();
        EXPECT_LT(reading.get(), kAnHour);
        EXPECT_EQ(render->write(nullptr, 3200), 0U);
    };
    const std::jthread plain(transfer, dynamic_cast<ISource*>(microphone.get()), dynamic_cast<IRender*>(speaker.get()));
    const std::jthread both(transfer, duplex->source(), duplex->render());
    std::this_thread::sleep_for(300ms);
    server.kill();
}

TEST_F(RealDevices, PlayAFileInTheBackgroundOnTheChosenDevice) {
    const TempFolder folder;
    const qo::String path = (folder / "tone.wav").string();
    mustRun("sox -n -r 16000 -b 16 -c 2", path, "synth 0.1 sine 800 gain -10");
    writeText(folder / "text.wav", "no sound in here");

    ISoundPlay::setRenderDevice(speakerNamed("absent"));
    EXPECT_EQ(ISoundPlay::play(path, 1, 0), nullptr);
    ISoundPlay::setRenderDevice({});
    EXPECT_EQ(ISoundPlay::play((folder / "missing.wav").string(), 1, 0), nullptr);
    EXPECT_EQ(ISoundPlay::play((folder / "text.wav").string(), 1, 0), nullptr);

    Microphone microphone;
    const auto sound = ISoundPlay::play(path, 2, 60);
    ASSERT_NE(sound, nullptr);
    while (sound->isPlaying())
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(sound->progress(), 100U);
    expectTone(microphone.sounds(), 800, 200);
}

} // namespace
} // namespace vek::test
