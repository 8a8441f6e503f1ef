/*
 * Moves items from the waiting list into the current slot as the subclass manages to open them,
 * dropping those that fail.
 */
#include "impl/vxml/media/media_queue.h"

#include <qo/logger.h>

namespace vek::vxml::impl {

MediaQueue::MediaQueue(codec::VocoderType vocoderType, const Format& pcmFormat)
    : _vocoderType(vocoderType), _pcmFormat(pcmFormat) {
    QO_ASSERT(vocoderType != codec::VOCODER_TYPE_NULL || pcmFormat.valid());
}

// The pop also runs after a success, removing the moved-from front before the filled slot ends the
// loop.
bool MediaQueue::queuePlayableURL() {
    for (; !_currentItem && !_items.empty(); _items.pop_front()) {
        if (open(_items.front()))
            _currentItem = std::move(_items.front());
    }
    return _currentItem.has_value();
}

std::optional<qo::fs::Path> MediaQueue::pathOf(const QueueItem& item) const {
    auto path = localPath(item.url);
    if (!path)
        QO_LOG(kDebug1, this) << "queuePlayableURL: unsupported URL scheme '" << item.url.getScheme() << "'";
    return path;
}

} // namespace vek::vxml::impl
