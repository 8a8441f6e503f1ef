// RIFF files are trees of chunks. A chunk is a four-character code, a little-endian 32-bit size, that many bytes, and a
// pad byte when the size is odd. The data of "RIFF" and "LIST" chunks is a form type followed by further chunks.
#pragma once

#include <qo/func.h>

#include <string_view>

namespace vek::mmf::impl {

constexpr uint32_t fourCC(std::string_view code) {
    return code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24;
}

enum MmioFlag : uint32_t {
    MMIO_FINDCHUNK = 0x10,   ///< `descend` looks for the record's `ckid`.
    MMIO_FINDRIFF = 0x20,    ///< `descend` looks for a "RIFF" chunk of the record's `fccType`.
    MMIO_FINDLIST = 0x40,    ///< `descend` looks for a "LIST" chunk of the record's `fccType`.
    MMIO_CREATERIFF = 0x20,  ///< `createChunk` makes a "RIFF" chunk.
    MMIO_DIRTY = 0x10000000, ///< In a record: the chunk is being written.
};

enum MmioResult : unsigned {
    MMIO_OK = 0,
    MMIO_NOT_OPEN = 5,
    MMIO_NULL_CHUNK = 11,
    MMIO_CANNOT_WRITE = 262,
    MMIO_CHUNK_NOT_FOUND = 265,
};

enum MmioOrigin : int { MMIO_FROM_START, MMIO_FROM_HERE, MMIO_FROM_END };

struct MmioChunk {
    uint32_t ckid = 0;
    uint32_t cksize = 0;     ///< Without the header and the pad byte.
    uint32_t fccType = 0;    ///< The form type; meaningless in a plain chunk.
    uint32_t dataOffset = 0; ///< The stream position just behind `cksize`.
    uint32_t flags = 0;
};

/// Walks and writes the chunks of a stream. It keeps no position and no list of open chunks: the records are the
/// caller's, who ascends from the innermost first.
class Mmio {
public:
    /// Rewinds the stream; false when it has no random access.
    bool open(boost::shared_ptr<qo::func::IIO> io);
    void close();
    bool opened() const { return _io != nullptr; }

    // The bytes moved; -1 while closed, or when the stream failed before the first.
    int64_t read(void* buffer, unsigned bytes);
    int64_t write(const void* buffer, unsigned bytes);

    /// The new position; -1 on a failure, and `MMIO_NOT_OPEN` while closed.
    int64_t seek(int64_t offset, int origin);
    /// 0 while closed.
    uint64_t position() const { return _access ? _access->position() : 0; }
    /// Of the whole stream; 0 while closed.
    uint64_t size() const { return _access ? _access->size() : 0; }

    /// Enters the next chunk that matches; without flags, any chunk. The search must start inside `parent`, when there
    /// is one, but runs on to the end of the stream.
    MmioResult descend(MmioChunk* ck, const MmioChunk* parent, unsigned flags);

    /// Moves behind the chunk. One that was being written first gets its size and its pad byte.
    MmioResult ascend(MmioChunk* ck);

    /// Writes the record's header and enters the new chunk.
    MmioResult createChunk(MmioChunk* ck, unsigned flags);

private:
    MmioResult check(const MmioChunk* ck) const;
    bool readHeader(MmioChunk& ck);
    bool finish(MmioChunk& ck);

    boost::shared_ptr<qo::func::IIO> _io;
    qo::func::IRandomAccess* _access = nullptr; ///< The other face of `_io`.
};

} // namespace vek::mmf::impl
