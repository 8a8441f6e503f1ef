/*
 * Tests the player that copies a source to a render in chunks of 20 ms, with repeats, pauses,
 * progress and stopping. Simple sources and a render that collects its bytes show exactly what is
 * written and when a play ends by itself. The later tests put real wave devices on scripted
 * drivers, to show that stopping frees a blocked call and leaves no interrupt behind for the next
 * user of the device. A natural end flushes the render once, whereas a stop does not flush it.
 */
#include "impl/dev/device.h"
#include "impl/dev/fd_device.h"
#include "tests/impl/dev/scripted_driver.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <climits>
#include <future>
#include <thread>

namespace vek::test {
namespace {

constexpr Format kFormat{8000, 16, 1};
constexpr unsigned kChunk = 320;

// Has no random access, so the player can neither rewind it nor learn its size.
struct OneWaySource : ISource {
    OneWaySource(Format format, Bytes bytes) : pcm(format), audio(std::move(bytes)) {}

    Format format() const override { return pcm; }
    unsigned read(void* buffer, unsigned bytes) override {
        bytes = std::min<size_t>(bytes, audio.size() - at);
        std::copy_n(audio.data() + at, bytes, static_cast<uint8_t*>(buffer));
        at += bytes;
        return bytes;
    }

    Format pcm;
    Bytes audio;
    size_t at = 0;
};

struct Source final : OneWaySource, qo::func::IRandomAccess {
    using OneWaySource::OneWaySource;

    uint64_t size() override { return audio.size(); }
    uint64_t position() override { return at; }
    bool truncate(uint64_t) override { return false; }
    bool seek(uint64_t position) override {
        at = position;
        return true;
    }
};

/// Counts its rewinds, and refuses them after a thousand: a player that spins through its plays ends soon.
struct CountingSource final : OneWaySource, qo::func::IRandomAccess {
    CountingSource(Bytes bytes, bool seekMoves) : OneWaySource(kFormat, std::move(bytes)), moves(seekMoves) {}

    uint64_t size() override { return audio.size(); }
    uint64_t position() override { return at; }
    bool truncate(uint64_t) override { return false; }
    bool seek(uint64_t position) override {
        // With moves off, seek reports success but the position stays at the end, so a repetition
        // finds no audio.
        if (moves)
            at = position;
        return ++rewinds <= 1000;
    }

    bool moves;
    unsigned rewinds = 0;
};

struct Render final : IRender {
    explicit Render(Format format, size_t room = SIZE_MAX) : pcm(format), capacity(room) {}

    Format format() const override { return pcm; }
    void flush() override { ++flushes; }
    unsigned write(const void* buffer, unsigned bytes) override {
        // Once the room is used up, writes return less than was asked and then 0. With keeps off
        // audio stays empty, so the room never shrinks.
        bytes = std::min<size_t>(bytes, capacity - audio.size());
        if (keeps)
            std::copy_n(static_cast<const uint8_t*>(buffer), bytes, std::back_inserter(audio));
        return bytes;
    }

    Format pcm;
    size_t capacity;
    bool keeps = true; ///< Off for endless sounds, which would fill the memory.
    Bytes audio;
    int flushes = 0;
};

boost::shared_ptr<Source> sourceOf(size_t bytes) {
    return boost::make_shared<Source>(kFormat, randomBytes(bytes));
}

/// Waits for the natural end, and returns the progress made.
unsigned finish(const boost::shared_ptr<ISoundPlay>& sound) {
    while (sound->isPlaying())
        std::this_thread::yield();
    return sound->progress();
}

TEST(SoundPlay, RepeatsAndPausesToTheSample) {
    struct Case {
        unsigned bits, repeat, pauseMs, plays, pauseChunks;
    };
    // A repeat of 0 plays once, as 1 does. Pauses are cut to whole chunks of 20 ms: 100 ms give 5,
    // 30 ms give 1 and 10 ms give none.
    for (const Case& with : {Case{16, 0, 100, 1, 0}, Case{16, 1, 100, 1, 0}, Case{16, 3, 100, 3, 5},
                             Case{8, 2, 30, 2, 1}, Case{16, 2, 10, 2, 0}}) {
        const Format format{8000, with.bits, 1};
        const unsigned chunk = 160 * with.bits / 8;
        const uint8_t silence = with.bits == 8 ? 0x80 : 0;
        // The 10 extra bytes force a third chunk, which must be filled up with silence.
        const Bytes audio = randomBytes(2 * chunk + 10);
        Bytes expected;
        for (unsigned play = 1; play <= with.plays; ++play) {
            expected.insert(expected.end(), audio.begin(), audio.end());
            // At 16 bits each play is 650 bytes of audio and 310 of padding. With three plays and
            // 100 ms, 1600 bytes of pause follow the first two but not the last.
            expected.insert(expected.end(), chunk - 10 + (play < with.plays ? with.pauseChunks * chunk : 0), silence);
        }

        const auto render = boost::make_shared<Render>(format);
        const auto sound =
            ISoundPlay::play(boost::make_shared<Source>(format, audio), render, with.repeat, with.pauseMs);
        EXPECT_EQ(finish(sound), 100U);
        EXPECT_EQ(render->audio, expected) << with.repeat << " times with " << with.pauseMs << " ms";
        EXPECT_EQ(render->flushes, 1);
        EXPECT_TRUE(render.unique()) << "released at the end, although the handle lives";
    }
}

TEST(SoundPlay, EndsWhenItCannotRewindOrTheRenderIsFull) {
    const auto render = boost::make_shared<Render>(kFormat, 3 * kChunk + 2);
    EXPECT_EQ(finish(ISoundPlay::play(boost::make_shared<OneWaySource>(kFormat, Bytes(kChunk)), render, 5, 100)), 0U);
    EXPECT_EQ(render->audio.size(), kChunk);
    // The render has 642 bytes of room left, so the third chunk gets in with only 2 bytes and the
    // sound ends. Three of ten chunks were read by then, hence 30.
    EXPECT_EQ(finish(ISoundPlay::play(sourceOf(10 * kChunk), render, 5, 0)), 30U);
}

TEST(SoundPlay, EndsWhenARepetitionGivesNoAudioAndNoPauseFollows) {
    struct Case {
        size_t audioBytes;
        bool seekMoves;
        unsigned repeat, pauseMs, rewinds;
        size_t written;
    };
    // Endless repeats of an empty source end at once, also with 10 ms, which round down to no
    // pause. The source that does not move plays its chunk, rewinds once, finds nothing and ends.
    // In the last case each pause is a chunk long, so all three plays are made, with two rewinds
    // and two chunks of silence.
    for (const Case& with : {Case{0, true, UINT_MAX, 0, 0, 0}, Case{0, true, UINT_MAX, 10, 0, 0},
                             Case{kChunk, false, UINT_MAX, 0, 1, kChunk}, Case{0, true, 3, 20, 2, 2 * kChunk}}) {
        const auto source = boost::make_shared<CountingSource>(randomBytes(with.audioBytes), with.seekMoves);
        const auto render = boost::make_shared<Render>(kFormat);
        finish(ISoundPlay::play(source, render, with.repeat, with.pauseMs));
        EXPECT_EQ(source->rewinds, with.rewinds) << with.audioBytes << " bytes with " << with.pauseMs << " ms";
        EXPECT_EQ(render->audio.size(), with.written) << with.audioBytes << " bytes with " << with.pauseMs << " ms";
        EXPECT_EQ(render->flushes, 1);
    }
}

TEST(SoundPlay, GivesNoHandleForWhatItCannotPlay) {
    // At 49 Hz, 20 ms are 0.98 of a sample, so a chunk would hold nothing.
    constexpr Format kTooSlow{49, 16, 1};
    EXPECT_EQ(ISoundPlay::play(boost::shared_ptr<ISource>(), 1, 0), nullptr);
    EXPECT_EQ(ISoundPlay::play(nullptr, boost::make_shared<Render>(kFormat), 1, 0), nullptr);
    EXPECT_EQ(ISoundPlay::play(sourceOf(2), nullptr, 1, 0), nullptr);
    EXPECT_EQ(
        ISoundPlay::play(boost::make_shared<Source>(kTooSlow, Bytes(2)), boost::make_shared<Render>(kTooSlow), 9, 0),
        nullptr);
}

TEST(SoundPlay, StopsEndlessSoundsWithoutFlushing) {
    const auto first = boost::make_shared<Render>(kFormat);
    const auto second = boost::make_shared<Render>(kFormat);
    first->keeps = second->keeps = false;
    // Giving up the only handle must stop an endless sound, and the render has to be released by
    // the time reset returns.
    ISoundPlay::play(sourceOf(kChunk), first, UINT_MAX, 0).reset();
    EXPECT_TRUE(first.unique());

    const auto sounds = {ISoundPlay::play(sourceOf(kChunk), first, UINT_MAX, 0),
                         ISoundPlay::play(sourceOf(kChunk), second, UINT_MAX, 0)};
    ISoundPlay::stopAll();
    for (const auto& sound : sounds)
        EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(first->flushes + second->flushes, 0);
}

TEST(SoundPlay, ReleasesADeviceThatBlocksAndLeavesNoInterruptOnEitherSide) {
    ScriptedDriver driver;
    const auto stopWhileWaitingFor = [](ScriptedDevice& device, boost::shared_ptr<ISource> source,
                                        boost::shared_ptr<IRender> render) {
        std::promise<void> started;
        // Set before the sound starts, so the first wait cannot be missed. Nothing finishes a
        // buffer, so once the promise is fulfilled the player is stuck in the device.
        device.onBusy = [&] { started.set_value(); };
        const auto sound = ISoundPlay::play(std::move(source), std::move(render), 1, 0);
        started.get_future().wait();
        sound->stop();
        // A second stop has nothing to end, and an interrupt sent by it would hit the next call.
        sound->stop();
        // Replaces the callback before started goes out of scope. The buffer finished by hand lets
        // the calls that follow go on without waiting.
        device.keepPace();
        device.finish();
    };

    const auto microphone = boost::make_shared<dev::impl::WaveIOSource>(driver, qo::ByteArray());
    const auto speaker = boost::make_shared<dev::impl::WaveIORender>(driver, qo::ByteArray());
    ASSERT_TRUE(microphone->open(kFormat, kChunk, 3) && speaker->open(kFormat, kChunk, 3));
    stopWhileWaitingFor(driver.capture, microphone, speaker);
    // A leftover interrupt on either side would make one of the calls return 0 and the sum less
    // than 4.
    EXPECT_EQ(microphone->read(nullptr, 2) + speaker->write(nullptr, 2), 4U);
    stopWhileWaitingFor(driver.render, microphone, speaker);
    EXPECT_EQ(microphone->read(nullptr, 2) + speaker->write(nullptr, 2), 4U);

    ScriptedDriver otherDriver;
    const auto duplex = boost::make_shared<dev::impl::FullDuplexDevice>(otherDriver, qo::ByteArray(), qo::ByteArray());
    ASSERT_TRUE(duplex->open(kFormat));
    stopWhileWaitingFor(otherDriver.capture, duplex, duplex);
    EXPECT_EQ(duplex->read(nullptr, 80) + duplex->write(nullptr, 80), 160U);
    stopWhileWaitingFor(otherDriver.render, duplex, duplex);
    EXPECT_EQ(duplex->read(nullptr, 80), 80U);
}

TEST(SoundPlay, SurvivesStopStopAllAndReleaseRacingItsEnd) {
    ScriptedDriver driver;
    driver.render.keepPace();
    const auto speaker = boost::make_shared<dev::impl::WaveIORender>(driver, qo::ByteArray());
    ASSERT_TRUE(speaker->open(kFormat, kChunk, 3));

    for (int round = 0; round < 300; ++round) {
        // The length runs from 0 to 19 chunks, so the natural end falls before, during or after
        // the stops.
        auto sound = ISoundPlay::play(sourceOf(round % 20 * kChunk), speaker, 1, 0);
        {
            const std::jthread stopsAll(ISoundPlay::stopAll);
            // The thread holds a handle of its own, since the test gives up its handle meanwhile.
            // Both threads are joined at the end of the block, so no handle is left when the
            // speaker is checked.
            const std::jthread stops([sound] { sound->stop(); });
            sound->progress();
            sound.reset();
        }
        ASSERT_TRUE(speaker.unique());
        ASSERT_EQ(speaker->write(nullptr, kChunk), kChunk) << "an interrupt was left in round " << round;
        // Reopening drops what is still queued, so each round starts with an empty device.
        speaker->open(kFormat, kChunk, 3);
    }
}

} // namespace
} // namespace vek::test
