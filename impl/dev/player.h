#pragma once

#include <qo/sys.h>
#include <vek/vek.h>

#include <atomic>

namespace vek::impl {

/// Copies a source into a render, chunk by chunk, with repeats and the pauses between them.
class Player final : public qo::sys::IRunnable {
public:
    static constexpr unsigned kChunkMs = 20;

    /// A chunk of the format must hold a byte at least.
    Player(boost::shared_ptr<ISource> source, boost::shared_ptr<IRender> render, unsigned repeat, unsigned pauseMs);

    void run() override;
    void stop() override;

    unsigned progress() const { return _progress; }

private:
    void playChunks();
    void releaseStreams();

    std::atomic<bool> _stopped = false;
    qo::sys::Mutex _mutex; ///< Keeps `stop` away from the two streams while `run` lets go of them.
    boost::shared_ptr<ISource> _source;
    boost::shared_ptr<IRender> _render;
    unsigned _repeat; ///< The plays still allowed, with the present one.
    unsigned _pauseMs;
    std::atomic<unsigned> _progress = 0;
};

/// Whether either face belongs to a device or to a full-duplex device.
bool involvesDevice(ISource* source, IRender* render);

} // namespace vek::impl
