// The KDX container, record by record; docs/kdx.md describes it.
//
// Both objects are for one thread at a time, and report each failure through `qo::em` with a `KDXError` as the code.
// Neither judges the codec or the interleave count.
#pragma once

#include <vek/codec.h>

namespace vek::mmf {

enum KDXError : int {
    KDX_ERROR_NONE = 0,
    KDX_ERROR_BAD_FORMAT = 1,
    KDX_ERROR_NOT_OPENED = 2,
    KDX_ERROR_BUFFER_TOO_SMALL = 3,
    KDX_ERROR_UNSUPPORTED = 4,
    KDX_ERROR_IO = 5,
    KDX_ERROR_MISC = 100,
};

class IKDXRawReader : public IBase {
public:
    static boost::shared_ptr<IKDXRawReader> New(boost::shared_ptr<qo::func::IIO> io);

    /// Counts the bytes behind the header. A seek stops at the first group of records at or after its target.
    virtual qo::func::IRandomAccess* randomAccess() = 0;
    virtual boost::shared_ptr<qo::func::IIO> io() const = 0;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;

    /// Reads the next record and returns its length. It is 0 without an error for an empty record, with `KDX_ERROR_IO`
    /// at the end of the file, and with `KDX_ERROR_BUFFER_TOO_SMALL` for a record that is left for the next call.
    virtual unsigned read(void* buffer, unsigned size) = 0;

    // From the header; 0 while closed.
    virtual codec::VocoderType vocoderType() const = 0;
    virtual unsigned interleave() const = 0;
};

class IKDXRawWriter : public IBase {
public:
    static boost::shared_ptr<IKDXRawWriter> New(boost::shared_ptr<qo::func::IIO> io);

    virtual boost::shared_ptr<qo::func::IIO> io() const = 0;

    /// Empties the stream and writes the header.
    virtual bool open(codec::VocoderType type, unsigned interleave) = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;

    /// Appends one record, which may be empty, and returns `size`; 0 on a failure, which is not undone.
    virtual unsigned write(const void* data, unsigned size) = 0;

    /// Appends `count` records of `size` bytes each with one call of the stream: a record may be a single byte, and a
    /// file's writes are not buffered.
    virtual bool writeRecords(const void* data, unsigned size, unsigned count) = 0;

    // 0 while closed.
    virtual codec::VocoderType vocoderType() const = 0;
    virtual unsigned interleave() const = 0;
};

namespace impl {

/// A `qo::em::TextFunction`.
void kdxErrorText(int code, int* outCode, qo::String* outText);

} // namespace impl
} // namespace vek::mmf
