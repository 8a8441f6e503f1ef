// Byte streams. A host implements these to give vek audio that is not in a file.
#pragma once

#include <qo/base.h>

#include <cstdint>

namespace qo::func {

/// A failing call reports its reason through `qo::em`, with the stream as the source.
class QO_API IIO : public IBase {
public:
    /// Returns fewer bytes than asked only at the end, which is no error, or on a failure.
    virtual unsigned read(void* buffer, unsigned bytes) = 0;

    /// Returns fewer bytes than given only on a failure.
    virtual unsigned write(const void* buffer, unsigned bytes) = 0;
};

/// The face of a stream that can be rewound; a dynamic cast finds it. All values count bytes from the start.
class QO_API IRandomAccess : public IBase {
public:
    virtual uint64_t size() = 0;
    virtual bool seek(uint64_t position) = 0;
    virtual uint64_t position() = 0;

    /// Sets the size. A position beyond it moves back to it.
    virtual bool truncate(uint64_t size) = 0;
};

} // namespace qo::func
