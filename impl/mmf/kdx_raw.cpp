#include "impl/mmf/kdx_raw.h"

#include "dsp/byte_order.h"

#include <qo/em.h>
#include <qo/logger.h>
#include <qo/util.h>

#include <array>

namespace vek::mmf {
namespace {

/// A number as the file holds it.
class BigEndian32 {
public:
    BigEndian32(uint32_t value = 0) { storeBigEndian32(_bytes.data(), value); }
    operator uint32_t() const { return loadBigEndian32(_bytes.data()); }

private:
    std::array<uint8_t, 4> _bytes;
};

constexpr std::array kMagic = {'K', 'D', 'X', 'F'};

struct KDXFileHeader {
    std::array<char, 4> magic{};
    BigEndian32 vocoderType;
    BigEndian32 interleave;
};

/// The head of a record; `length` bytes follow it.
struct KDXRecord {
    BigEndian32 length;
};

static_assert(sizeof(KDXFileHeader) == 12 && sizeof(KDXRecord) == 4);

const char* textOf(int code) {
    switch (code) {
    case KDX_ERROR_NONE:
        return "";
    case KDX_ERROR_BAD_FORMAT:
        return "bad format";
    case KDX_ERROR_NOT_OPENED:
        return "not opened";
    case KDX_ERROR_BUFFER_TOO_SMALL:
        return "buffer too small";
    case KDX_ERROR_UNSUPPORTED:
        return "unsupported";
    case KDX_ERROR_IO:
        return "io error";
    default:
        return "misc error";
    }
}

} // namespace

namespace impl {

void kdxErrorText(int code, int* outCode, qo::String* outText) {
    if (outCode)
        *outCode = code;
    if (outText)
        *outText = textOf(code);
}

namespace {

/// What the reader and the writer share: the stream, its header, and the ways to fail, which all return false.
template <class Interface>
class KDXRawFile : public Interface {
public:
    explicit KDXRawFile(boost::shared_ptr<qo::func::IIO> stream)
        : _io(std::move(stream)), _access(dynamic_cast<qo::func::IRandomAccess*>(_io.get())) {}

    boost::shared_ptr<qo::func::IIO> io() const final { return _io; }
    void close() final { _header = {}; }
    bool opened() const final { return _header.magic == kMagic; }

    codec::VocoderType vocoderType() const final { return codec::VocoderType{uint32_t{_header.vocoderType}}; }
    unsigned interleave() const final { return _header.interleave; }

protected:
    bool fail(KDXError code) {
        qo::em::report(this, code, kdxErrorText);
        return false;
    }

    bool fail(KDXError code, const char* message) {
        QO_LOG(kDebug1, this) << message;
        return fail(code);
    }

    bool failInStream(const char* message, const qo::em::CatchError& streamError) {
        QO_LOG(kDebug1, this) << message << streamError;
        return fail(KDX_ERROR_IO);
    }

    bool requireOpened() { return opened() || fail(KDX_ERROR_NOT_OPENED); }
    bool requireRandomAccess() { return _access || fail(KDX_ERROR_IO, "IIO has no IRandomAccess interface"); }

    const boost::shared_ptr<qo::func::IIO> _io;
    qo::func::IRandomAccess* const _access; ///< The other face of `_io`, if it has one.
    KDXFileHeader _header;                  ///< All zero while closed.
};

class KDXRawReader final : public KDXRawFile<IKDXRawReader>, public qo::func::IRandomAccess {
public:
    using KDXRawFile::KDXRawFile;

    IRandomAccess* randomAccess() override { return this; }

    bool open() override {
        close();
        if (!requireRandomAccess())
            return false;
        const qo::em::CatchError streamError(_io.get());
        if (!_access->seek(0))
            return failInStream("failed to seek to 0,", streamError);
        KDXFileHeader header;
        if (!readAll(&header, sizeof header))
            return failInStream("io operation failed,", streamError);
        if (header.magic != kMagic)
            return fail(KDX_ERROR_BAD_FORMAT, "header incorrect");
        _header = header;
        return true;
    }

    unsigned read(void* buffer, unsigned size) override {
        KDXRecord record;
        return requireOpened() && readRecord(record, buffer, size) ? uint32_t{record.length} : 0;
    }

    uint64_t size() override { return requireOpened() ? _access->size() - sizeof(KDXFileHeader) : 0; }
    uint64_t position() override { return requireOpened() ? _access->position() - sizeof(KDXFileHeader) : 0; }
    bool truncate(uint64_t /*size*/) override { return requireOpened() && fail(KDX_ERROR_UNSUPPORTED); }

    bool seek(uint64_t target) override {
        if (!requireOpened())
            return false;
        if (interleave() == 0)
            return fail(KDX_ERROR_MISC);

        // There is no index: only the lengths, from the first on, tell where the records begin.
        const qo::em::CatchError streamError(_io.get());
        uint64_t offset = 0;
        for (uint64_t index = 0; _access->seek(sizeof(KDXFileHeader) + offset); ++index) {
            if (index % interleave() == 0 && offset >= target)
                return true;
            KDXRecord record;
            if (!readAll(&record, sizeof record))
                return failInStream("file operation failed,", streamError);
            offset += sizeof record + record.length;
        }
        return fail(KDX_ERROR_MISC);
    }

private:
    bool readAll(void* buffer, unsigned bytes) { return _io->read(buffer, bytes) == bytes; }

    bool readRecord(KDXRecord& record, void* buffer, unsigned size) {
        const qo::em::CatchError streamError(_io.get());
        if (!readAll(&record, sizeof record))
            return failInStream("read operation failed,", streamError);
        if (record.length > size) {
            fail(KDX_ERROR_BUFFER_TOO_SMALL, "read buffer too small");
            if (!_access->seek(_access->position() - sizeof record))
                fail(KDX_ERROR_MISC);
            return false;
        }
        if (record.length > 0 && !readAll(buffer, record.length))
            return failInStream("read file operation failed,", streamError);
        return true;
    }
};

class KDXRawWriter final : public KDXRawFile<IKDXRawWriter> {
public:
    using KDXRawFile::KDXRawFile;

    bool open(codec::VocoderType type, unsigned interleave) override {
        close();
        if (!requireRandomAccess())
            return false;
        const qo::em::CatchError streamError(_io.get());
        if (!_access->truncate(0))
            return failInStream("failed to truncate, ", streamError);
        const KDXFileHeader header{kMagic, uint32_t{type}, interleave};
        if (_io->write(&header, sizeof header) != sizeof header)
            return failInStream("io operation failed,", streamError);
        _header = header;
        return true;
    }

    unsigned write(const void* data, unsigned size) override { return writeRecords(data, size, 1) ? size : 0; }

    bool writeRecords(const void* data, unsigned size, unsigned count) override {
        if (!requireOpened())
            return false;
        const KDXRecord record{size};
        _staged->resize(0);
        for (size_t i = 0; i < count; ++i) {
            _staged->write(&record, sizeof record);
            _staged->write(static_cast<const uint8_t*>(data) + i * size, size);
        }

        const qo::em::CatchError streamError(_io.get());
        const unsigned written = _io->write(_staged->data(), _staged->size());
        if (written == _staged->size())
            return true;
        const bool inLength = written % (sizeof record + size) < sizeof record;
        return failInStream(inLength ? "wrte operation failed," : "write operation err=", streamError);
    }

private:
    const boost::shared_ptr<qo::util::IPipeBuffer> _staged = qo::util::IPipeBuffer::New();
};

} // namespace
} // namespace impl

boost::shared_ptr<IKDXRawReader> IKDXRawReader::New(boost::shared_ptr<qo::func::IIO> io) {
    QO_ASSERT(io);
    return boost::make_shared<impl::KDXRawReader>(std::move(io));
}

boost::shared_ptr<IKDXRawWriter> IKDXRawWriter::New(boost::shared_ptr<qo::func::IIO> io) {
    QO_ASSERT(io);
    return boost::make_shared<impl::KDXRawWriter>(std::move(io));
}

} // namespace vek::mmf
