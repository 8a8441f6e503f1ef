#pragma once

#include "impl/vxml/media/media_queue.h"
#include "impl/vxml/media/recordable.h"

#include <memory>

namespace vek::vxml::impl {

/// The recordings of a session. Their files last as long as the queue.
class RecordQueue final : public MediaQueue {
public:
    RecordQueue(codec::VocoderType vocoderType, const Format& pcmFormat) : MediaQueue(vocoderType, pcmFormat) {}
    ~RecordQueue() override;

    /// Returns `size`, also when nothing records. A write that the file does not take whole ends the recording.
    unsigned write(const void* buffer, unsigned size);

    /// A recording's time runs from the `write` that opened it.
    void elapse(unsigned ms);

    /// Ends the recording that runs or is about to, with `key` as its last one.
    void terminate(char key);

    /// Drops what is unfinished, and forgets the last recording.
    void reset();

    // Of the last recording that was finished.
    bool hasFinished() const { return _last.has_value(); }
    unsigned lastDuration() const { return _last.value_or(Finished{}).duration; }
    uint64_t lastSize() const { return _last.value_or(Finished{}).size; }
    char lastTermChar() const { return _last.value_or(Finished{}).termChar; }

private:
    struct Finished {
        unsigned duration; // in milliseconds
        uint64_t size;     // of the file
        char termChar;     // 0 unless a key ended it
    };

    bool open(const QueueItem& item) override;
    void finish(char termChar);

    std::unique_ptr<Recordable> _current;
    unsigned _elapsed = 0;
    std::optional<Finished> _last;
    std::vector<qo::fs::Path> _recorded;
};

} // namespace vek::vxml::impl
