#pragma once

#include "impl/vxml/media/media_queue.h"
#include "impl/vxml/media/playable.h"

#include <memory>

namespace vek::vxml::impl {

/// The prompts and pauses of a session, in order. One that cannot be opened is skipped.
class PlayQueue final : public MediaQueue {
public:
    PlayQueue(codec::VocoderType vocoderType, const Format& pcmFormat);

    /// The next audio of the current item. The read that finds an item over is served with silence.
    unsigned read(void* buffer, unsigned size);

    /// An item's time runs from the `read` that opened it.
    void elapse(unsigned ms);

    /// Stops the current item and drops the rest.
    void clear();

private:
    bool open(const QueueItem& item) override;
    std::unique_ptr<Playable> makeSilence() const;
    std::unique_ptr<Playable> makePlayable(const QueueItem& item) const;
    void endCurrent();

    std::unique_ptr<Playable> _current;
    std::unique_ptr<Playable> _silence;
};

} // namespace vek::vxml::impl
