#include "impl/dev/player.h"

#include <qo/fs.h>
#include <vek/dev.h>
#include <vek/mmf.h>

#include <boost/make_shared.hpp>

#include <set>

namespace vek {
namespace {

using Thread = boost::shared_ptr<qo::sys::IThread>;

constexpr unsigned kDeviceBuffers = 15;
constexpr unsigned kStackBytes = 0x40000;

qo::sys::Mutex renderDeviceMutex;
qo::ByteArray renderDevice;

qo::sys::Mutex playingThreadsMutex; // never held while a thread is being stopped
std::set<Thread> playingThreads;

qo::ByteArray chosenRenderDevice() {
    const qo::sys::ScopedLock lock(renderDeviceMutex);
    return renderDevice;
}

/// Null when none is left.
Thread takePlayingThread() {
    const qo::sys::ScopedLock lock(playingThreadsMutex);
    return playingThreads.empty() ? nullptr : playingThreads.extract(playingThreads.begin()).value();
}

} // namespace

namespace impl {

class SoundPlay final : public ISoundPlay {
public:
    SoundPlay(boost::shared_ptr<Player> player, Thread thread)
        : _player(std::move(player)), _thread(std::move(thread)) {
        const qo::sys::ScopedLock lock(playingThreadsMutex);
        playingThreads.insert(_thread);
    }

    ~SoundPlay() override {
        {
            const qo::sys::ScopedLock lock(playingThreadsMutex);
            playingThreads.erase(_thread);
        }
        _thread->stop();
    }

    void stop() override { _thread->stop(); }
    bool isPlaying() const override { return _thread->isRunning(); }
    unsigned progress() const override { return _player->progress(); }

private:
    boost::shared_ptr<Player> _player;
    Thread _thread;
};

} // namespace impl

boost::shared_ptr<ISoundPlay> ISoundPlay::play(const qo::String& path, unsigned repeat, unsigned pauseMs) {
    const auto file = qo::fs::IFile::New(path);
    if (!file->open(qo::fs::Access::Read, qo::fs::Disposition::Existing))
        return nullptr;
    const auto source = mmf::IMMFileSource::New(file, mmf::MM_FILE_TYPE_AUTO);
    if (!source->open())
        return nullptr;
    return play(boost::dynamic_pointer_cast<ISource>(source), repeat, pauseMs);
}

boost::shared_ptr<ISoundPlay> ISoundPlay::play(boost::shared_ptr<ISource> source, unsigned repeat, unsigned pauseMs) {
    if (!source)
        return nullptr;
    const Format format = source->format();
    const auto device = dev::IDevice::New(false, chosenRenderDevice());
    if (!device->open(format, format.bytesForMs(impl::Player::kChunkMs), kDeviceBuffers))
        return nullptr;
    return play(std::move(source), boost::dynamic_pointer_cast<IRender>(device), repeat, pauseMs);
}

boost::shared_ptr<ISoundPlay> ISoundPlay::play(boost::shared_ptr<ISource> source, boost::shared_ptr<IRender> render,
                                               unsigned repeat, unsigned pauseMs) {
    if (!source || !render || source->format().bytesForMs(impl::Player::kChunkMs) == 0)
        return nullptr;
    const int priority = impl::involvesDevice(source.get(), render.get()) ? 1 : 0;
    auto player = boost::make_shared<impl::Player>(std::move(source), std::move(render), repeat, pauseMs);
    auto thread = qo::sys::IThread::New(player, priority, kStackBytes);
    if (!thread)
        return nullptr;
    return boost::make_shared<impl::SoundPlay>(std::move(player), std::move(thread));
}

void ISoundPlay::setRenderDevice(const qo::ByteArray& uuid) {
    const qo::sys::ScopedLock lock(renderDeviceMutex);
    renderDevice = uuid;
}

void ISoundPlay::stopAll() {
    while (const Thread thread = takePlayingThread())
        thread->stop();
}

} // namespace vek
