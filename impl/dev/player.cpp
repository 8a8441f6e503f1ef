#include "impl/dev/player.h"

#include <vek/dev.h>

#include <algorithm>

namespace vek::impl {
namespace {

bool isDevice(IBase* face) {
    return dynamic_cast<dev::IDevice*>(face) || dynamic_cast<dev::IFullDuplexDevice*>(face);
}

void interruptIfDevice(IBase* face, bool capture) {
    if (auto* device = dynamic_cast<dev::IDevice*>(face))
        device->interrupt();
    else if (auto* duplex = dynamic_cast<dev::IFullDuplexDevice*>(face))
        duplex->interrupt(capture);
}

} // namespace

bool involvesDevice(ISource* source, IRender* render) {
    return isDevice(source) || isDevice(render);
}

Player::Player(boost::shared_ptr<ISource> source, boost::shared_ptr<IRender> render, unsigned repeat, unsigned pauseMs)
    : _repeat(repeat), _pauseMs(pauseMs) {
    QO_ASSERT(source);
    QO_ASSERT(render);
    QO_ASSERT(source->format() == render->format());
    _source = std::move(source);
    _render = std::move(render);
}

void Player::run() {
    playChunks();
    if (!_stopped)
        _render->flush();
    releaseStreams();
}

void Player::stop() {
    const qo::sys::ScopedLock lock(_mutex);
    _stopped = true;
    interruptIfDevice(_source.get(), true);
    interruptIfDevice(_render.get(), false);
}

void Player::playChunks() {
    const Format format = _source->format();
    qo::ByteArray chunk(format.bytesForMs(kChunkMs));
    const uint64_t pauseBytes = uint64_t{_pauseMs} * format.sampleRate / 1000 * format.frameBytes();
    auto* const randomAccess = dynamic_cast<qo::func::IRandomAccess*>(_source.get());

    // A repetition without audio, followed by a pause of less than a chunk, writes nothing: repeating it would only
    // spin through the plays left, so it ends the sound as the last repetition does.
    const bool pausePlays = pauseBytes >= chunk.size();
    uint64_t pauseLeft = 0;
    bool heardAudio = false; ///< In the present repetition.
    while (!_stopped) {
        unsigned filled = 0;
        if (pauseLeft >= chunk.size()) {
            pauseLeft -= chunk.size();
        } else if (filled = _source->read(chunk.data(), chunk.size()); filled > 0) {
            heardAudio = true;
        } else {
            if (_repeat <= 1 || !(heardAudio || pausePlays) || !randomAccess || !randomAccess->seek(0))
                return;
            --_repeat;
            pauseLeft = pauseBytes;
            heardAudio = false;
            continue;
        }
        std::fill(chunk.data() + filled, chunk.data() + chunk.size(), format.silentByte());

        if (const uint64_t size = randomAccess ? randomAccess->size() : 0; size != 0)
            _progress = randomAccess->position() * 100 / size;
        if (_render->write(chunk.data(), chunk.size()) < chunk.size())
            return;
    }
}

void Player::releaseStreams() {
    std::unique_lock lock(_mutex);
    const auto source = std::move(_source);
    const auto render = std::move(_render);
    const bool interrupted = _stopped;
    lock.unlock();

    // An interrupt that found no call to end would end one of the device's next user. Empty calls take it back.
    if (interrupted && isDevice(source.get()))
        source->read(nullptr, 0);
    if (interrupted && isDevice(render.get()))
        render->write(nullptr, 0);
}

} // namespace vek::impl
