#pragma once

#include "impl/vxml/media/local_file.h"

#include <vek/codec.h>

#include <list>

namespace vek::vxml::impl {

/// Something to play or to record.
struct QueueItem {
    static constexpr unsigned kNoLimit = 0xFFFFFFFF;

    qo::URL url;                 ///< In the play queue, empty for a silence.
    unsigned maxTime = kNoLimit; ///< In milliseconds.
    bool flag = true;            ///< Whether a key stops it: bargein for a prompt, dtmfterm for a recording.
};

/// What the play queue and the record queue have in common. Executers only queue items; the host's `read` and `write`
/// open them and move the audio. All of it happens under the session lock.
class MediaQueue : public IBase {
public:
    void queue(const qo::URL& url, unsigned maxTime, bool flag) { _items.push_back({url, maxTime, flag}); }

    /// Nothing is open and nothing waits.
    bool empty() const { return !_currentItem && _items.empty(); }

    /// The flag of the item that is open or comes next. The queue must not be empty.
    bool stopsAtKey() const { return (_currentItem ? *_currentItem : _items.front()).flag; }

protected:
    MediaQueue(codec::VocoderType vocoderType, const Format& pcmFormat);

    bool isPcm() const { return _vocoderType == codec::VOCODER_TYPE_NULL; }

    /// Unless an item is open, drops items until one opens. False when none is left.
    bool queuePlayableURL();

    /// Logs a URL that is not a file's.
    std::optional<qo::fs::Path> pathOf(const QueueItem& item) const;

    const codec::VocoderType _vocoderType;
    const Format _pcmFormat;
    std::optional<QueueItem> _currentItem;
    std::list<QueueItem> _items;

private:
    virtual bool open(const QueueItem& item) = 0;
};

} // namespace vek::vxml::impl
