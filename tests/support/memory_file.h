// Streams in memory, for the tests and the fuzzers of the file sources and renders.
#pragma once

#include <qo/em.h>
#include <qo/func.h>
#include <vek/vek.h>

#include <cerrno>
#include <vector>

namespace vek::test {

class MemoryFile : public qo::func::IIO, public qo::func::IRandomAccess {
public:
    static boost::shared_ptr<MemoryFile> New(std::vector<uint8_t> contents = {}) {
        auto file = boost::make_shared<MemoryFile>();
        file->bytes = std::move(contents);
        return file;
    }

    unsigned read(void* buffer, unsigned count) override {
        const size_t start = std::min<uint64_t>(_position, bytes.size());
        count = beforeFailure(std::min<size_t>(count, bytes.size() - start));
        std::copy_n(bytes.data() + start, count, static_cast<uint8_t*>(buffer));
        _position += count;
        return count;
    }

    unsigned write(const void* buffer, unsigned count) override {
        count = beforeFailure(count);
        if (count > 0) {
            bytes.resize(std::max<size_t>(bytes.size(), _position + count));
            std::copy_n(static_cast<const uint8_t*>(buffer), count, &bytes[_position]);
        }
        _position += count;
        return count;
    }

    uint64_t size() override { return bytes.size(); }
    uint64_t position() override { return _position; }

    bool seek(uint64_t position) override {
        _position = position;
        return true;
    }

    bool truncate(uint64_t size) override {
        bytes.resize(size);
        _position = std::min(_position, size);
        return true;
    }

    std::vector<uint8_t> bytes;
    uint64_t failsAt = UINT64_MAX; ///< No byte from this position on can be read or written.

private:
    unsigned beforeFailure(unsigned count) {
        if (count == 0 || _position + count <= failsAt)
            return count;
        qo::em::report(this, EIO, "broken");
        return failsAt - std::min(_position, failsAt);
    }

    uint64_t _position = 0;
};

/// A stream without random access. It takes anything and gives nothing.
class OneWayStream : public qo::func::IIO {
public:
    unsigned read(void* /*buffer*/, unsigned /*count*/) override { return 0; }
    unsigned write(const void* /*buffer*/, unsigned count) override { return count; }
};

/// Reads `step` bytes a call until a call gives nothing.
inline std::vector<uint8_t> readToEnd(ISource& source, unsigned step = 4096) {
    std::vector<uint8_t> all;
    std::vector<uint8_t> piece(step);
    while (const unsigned count = source.read(piece.data(), step))
        all.insert(all.end(), piece.begin(), piece.begin() + count);
    return all;
}

} // namespace vek::test
