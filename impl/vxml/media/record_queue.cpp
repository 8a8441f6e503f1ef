/*
 * Writes the host's audio into one file at a time and keeps the duration, size and key of the last
 * recording finished. A short write, the time limit or a key finishes it. Files that were opened
 * stay listed, past a reset too, until the destructor deletes them.
 */
#include "impl/vxml/media/record_queue.h"

#include <algorithm>
#include <utility>

namespace vek::vxml::impl {

RecordQueue::~RecordQueue() {
    // Closes the running file before the loop deletes it; the member itself would be destroyed
    // only after this body.
    _current.reset();
    for (const qo::fs::Path& path : _recorded)
        qo::fs::IFile::remove(path);
}

unsigned RecordQueue::write(const void* buffer, unsigned size) {
    if (queuePlayableURL() && _current->write(buffer, size) < size)
        finish(0);
    return size;
}

void RecordQueue::elapse(unsigned ms) {
    if (!_currentItem)
        return;
    // Stops at the maximum instead of wrapping: at 0xFFFFFFF0 a step of 0x20 adds only 0xF.
    _elapsed += std::min(ms, QueueItem::kNoLimit - _elapsed);
    if (_elapsed >= _currentItem->maxTime)
        finish(0);
}

void RecordQueue::terminate(char key) {
    if (queuePlayableURL())
        finish(key);
}

void RecordQueue::reset() {
    _items.clear();
    _current.reset();
    _currentItem.reset();
    _elapsed = 0;
    _last.reset();
}

bool RecordQueue::open(const QueueItem& item) {
    const auto path = pathOf(item);
    if (!path)
        return false;
    if (isPcm())
        _current = std::make_unique<RecordablePCM>(*path, _pcmFormat);
    else
        _current = std::make_unique<RecordableKDX>(*path, _vocoderType);

    if (!_current->open()) {
        _current.reset();
        qo::fs::IFile::remove(*path); // it may have been created before its header failed
        return false;
    }
    _recorded.push_back(*path);
    return true;
}

void RecordQueue::finish(char termChar) {
    // Completes the file before its length is taken below; it is the last one listed, since open
    // appends it.
    _current.reset();
    _currentItem.reset();
    _last = {std::exchange(_elapsed, 0), qo::fs::IFile::length(_recorded.back()), termChar};
}

} // namespace vek::vxml::impl
