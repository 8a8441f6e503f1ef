#include "impl/mmf/mmio.h"

#include <qo/em.h>

#include <array>

namespace vek::mmf::impl {
namespace {

constexpr uint32_t kRiff = fourCC("RIFF");
constexpr uint32_t kList = fourCC("LIST");

/// A chunk's code, size and form type as they lie in the file.
using Header = std::array<uint32_t, 3>;
constexpr unsigned kPlainHeaderBytes = 8;

/// The bytes at the start of the data that belong to the header.
unsigned formTypeBytes(const MmioChunk& ck) {
    return ck.ckid == kRiff || ck.ckid == kList ? sizeof ck.fccType : 0;
}

uint64_t dataEnd(const MmioChunk& ck) {
    return uint64_t{ck.dataOffset} + ck.cksize;
}

uint64_t nextHeader(const MmioChunk& ck) {
    return dataEnd(ck) + ck.cksize % 2;
}

/// What a search looks for. A field of 0 matches anything.
struct Pattern {
    uint32_t ckid = 0;
    uint32_t fccType = 0;

    bool matches(const MmioChunk& ck) const {
        return (ckid == 0 || ckid == ck.ckid) && (fccType == 0 || fccType == ck.fccType);
    }
};

Pattern patternOf(const MmioChunk& ck, unsigned flags) {
    if (flags & MMIO_FINDRIFF)
        return {kRiff, ck.fccType};
    if (flags & MMIO_FINDLIST)
        return {kList, ck.fccType};
    return {flags & MMIO_FINDCHUNK ? ck.ckid : 0};
}

int64_t countOrFailure(unsigned count, const qo::em::CatchError& error) {
    return count == 0 && error.code() != 0 ? -1 : int64_t{count};
}

} // namespace

bool Mmio::open(boost::shared_ptr<qo::func::IIO> io) {
    close();
    auto* access = dynamic_cast<qo::func::IRandomAccess*>(io.get());
    if (!access || !access->seek(0))
        return false;
    _io = std::move(io);
    _access = access;
    return true;
}

void Mmio::close() {
    _io.reset();
    _access = nullptr;
}

int64_t Mmio::read(void* buffer, unsigned bytes) {
    if (!opened())
        return -1;
    const qo::em::CatchError error(_io.get());
    return countOrFailure(_io->read(buffer, bytes), error);
}

int64_t Mmio::write(const void* buffer, unsigned bytes) {
    if (!opened())
        return -1;
    const qo::em::CatchError error(_io.get());
    return countOrFailure(_io->write(buffer, bytes), error);
}

int64_t Mmio::seek(int64_t offset, int origin) {
    if (!opened())
        return MMIO_NOT_OPEN;
    uint64_t target = offset;
    if (origin == MMIO_FROM_HERE)
        target += _access->position();
    else if (origin == MMIO_FROM_END)
        target += _access->size();
    else if (origin != MMIO_FROM_START)
        return -1;
    return _access->seek(target) ? static_cast<int64_t>(target) : -1;
}

MmioResult Mmio::descend(MmioChunk* ck, const MmioChunk* parent, unsigned flags) {
    if (const MmioResult result = check(ck))
        return result;
    const uint64_t start = _access->position();
    if (parent && (start < parent->dataOffset || start >= dataEnd(*parent)))
        return MMIO_CHUNK_NOT_FOUND;

    const Pattern wanted = patternOf(*ck, flags);
    while (readHeader(*ck)) {
        if (wanted.matches(*ck)) {
            ck->flags = 0;
            return _access->seek(uint64_t{ck->dataOffset} + formTypeBytes(*ck)) ? MMIO_OK : MMIO_CHUNK_NOT_FOUND;
        }
        if (!_access->seek(nextHeader(*ck)))
            break;
    }
    return MMIO_CHUNK_NOT_FOUND;
}

MmioResult Mmio::ascend(MmioChunk* ck) {
    if (const MmioResult result = check(ck))
        return result;
    const bool complete = !(ck->flags & MMIO_DIRTY) || finish(*ck);
    _access->seek(nextHeader(*ck));
    return complete ? MMIO_OK : MMIO_CANNOT_WRITE;
}

MmioResult Mmio::createChunk(MmioChunk* ck, unsigned flags) {
    if (const MmioResult result = check(ck))
        return result;
    const uint64_t start = _access->position();
    if (flags == MMIO_CREATERIFF)
        ck->ckid = kRiff;
    ck->dataOffset = static_cast<uint32_t>(start + kPlainHeaderBytes);
    ck->flags = MMIO_DIRTY;

    const Header header{ck->ckid, ck->cksize, ck->fccType};
    const unsigned bytes = kPlainHeaderBytes + formTypeBytes(*ck);
    if (_io->write(header.data(), bytes) == bytes)
        return MMIO_OK;
    _access->seek(start);
    return MMIO_CANNOT_WRITE;
}

MmioResult Mmio::check(const MmioChunk* ck) const {
    if (!opened())
        return MMIO_NOT_OPEN;
    return ck ? MMIO_OK : MMIO_NULL_CHUNK;
}

/// False, with the stream where it was, when no header stands here. None can stand beyond 4 GiB.
bool Mmio::readHeader(MmioChunk& ck) {
    const uint64_t start = _access->position();
    Header header{};
    if (start > UINT32_MAX - kPlainHeaderBytes || _io->read(header.data(), sizeof header) < kPlainHeaderBytes) {
        _access->seek(start);
        return false;
    }
    ck.ckid = header[0];
    ck.cksize = header[1];
    ck.fccType = header[2];
    ck.dataOffset = static_cast<uint32_t>(start + kPlainHeaderBytes);
    return true;
}

/// Ends a written chunk at the current position.
bool Mmio::finish(MmioChunk& ck) {
    ck.flags = 0;
    const auto written = static_cast<uint32_t>(_access->position() - ck.dataOffset);
    if (written == ck.cksize)
        return true;
    ck.cksize = written;

    // The size is worth writing even when a full disk refuses the pad byte.
    const uint8_t pad = 0;
    const bool padded = written % 2 == 0 || _io->write(&pad, sizeof pad) == sizeof pad;
    const bool sized =
        _access->seek(ck.dataOffset - sizeof written) && _io->write(&written, sizeof written) == sizeof written;
    return padded && sized;
}

} // namespace vek::mmf::impl
