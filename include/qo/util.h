// The byte queue between two stages, and unique identifiers.
#pragma once

#include <qo/func.h>
#include <qo/string.h>

namespace qo::util {

/// A queue of bytes in one contiguous block, for one thread at a time. Dropping from the front is cheap.
///
/// `write` appends; with a null buffer it appends bytes to be filled through `data`. `read` takes from the front; with
/// a null buffer it drops the bytes.
class QO_API IPipeBuffer : public func::IIO {
public:
    static boost::shared_ptr<IPipeBuffer> New();

    virtual unsigned size() const = 0;

    /// Keeps the first bytes. New ones hold anything, or `fill`.
    virtual void resize(unsigned size) = 0;
    virtual void resize(unsigned size, uint8_t fill) = 0;

    /// The front of the queue, aligned for 16-bit samples; valid until the next change.
    virtual uint8_t* data() = 0;

    func::IIO* io() { return this; }

    /// Appends room for a stage to write into, and returns its start.
    uint8_t* grow(unsigned bytes) {
        write(nullptr, bytes);
        return data() + size() - bytes;
    }

    /// Gives back the room at the end that a stage did not use.
    void shrink(unsigned bytes) { resize(size() - bytes); }

    /// Removes what a stage has consumed from the front.
    void drop(unsigned bytes) { read(nullptr, bytes); }
};

/// A new random identifier (RFC 4122, version 4).
class QO_API UUID {
public:
    UUID();

    /// 16 bytes.
    const ByteArray& value() const { return _value; }

private:
    ByteArray _value;
};

} // namespace qo::util
