/*
 * Serves the host's reads from one open playable at a time and falls back on a silence kept ready
 * from construction. An item ends when its playable delivers 0 bytes, when its time runs out or
 * when the queue is cleared; a later read then opens the following one.
 */
#include "impl/vxml/media/play_queue.h"

namespace vek::vxml::impl {

PlayQueue::PlayQueue(codec::VocoderType vocoderType, const Format& pcmFormat)
    : MediaQueue(vocoderType, pcmFormat), _silence(makeSilence()) {
    _silence->open();
}

unsigned PlayQueue::read(void* buffer, unsigned size) {
    if (queuePlayableURL()) {
        if (const unsigned delivered = _current->read(buffer, size))
            return delivered;
        endCurrent();
    }
    return _silence->read(buffer, size);
}

void PlayQueue::elapse(unsigned ms) {
    if (!_currentItem || _currentItem->maxTime == QueueItem::kNoLimit)
        return;
    // A limit of 500 with steps of 200 leaves 300, then 100, and the third step ends the item. One
    // used up exactly, at 0, lasts until the next step above 0.
    if (_currentItem->maxTime >= ms)
        _currentItem->maxTime -= ms;
    else
        endCurrent();
}

void PlayQueue::clear() {
    _items.clear();
    endCurrent();
}

bool PlayQueue::open(const QueueItem& item) {
    auto playable = makePlayable(item);
    if (!playable || !playable->open())
        return false;
    _current = std::move(playable);
    return true;
}

std::unique_ptr<Playable> PlayQueue::makeSilence() const {
    if (isPcm())
        return std::make_unique<PlayableSilencePCM>(_pcmFormat);
    return std::make_unique<PlayableSilenceKDX>(_vocoderType);
}

std::unique_ptr<Playable> PlayQueue::makePlayable(const QueueItem& item) const {
    // An empty URL without a limit is no pause but a prompt that names nothing; as a silence it would never end.
    if (item.url.empty() && item.maxTime != QueueItem::kNoLimit)
        return makeSilence();
    const auto path = pathOf(item);
    if (!path)
        return nullptr;
    if (isPcm())
        return std::make_unique<PlayablePCM>(*path, _pcmFormat);
    return std::make_unique<PlayableKDX>(*path, _vocoderType);
}

// Both go together: with the item left set, queuePlayableURL would open nothing more and read
// would use a null playable.
void PlayQueue::endCurrent() {
    _current.reset();
    _currentItem.reset();
}

} // namespace vek::vxml::impl
