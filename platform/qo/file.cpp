/*
 * Reads and writes files through raw descriptors, with a read buffer and a position kept in the
 * object. That position goes to pread and pwrite, so the kernel's own offset plays no part and a
 * seek costs no system call. Whatever changes the file's content through the object also empties
 * the buffer. Failed calls on a file are reported with that object as the source; the path
 * functions that can fail just return false or 0.
 */
#include <qo/em.h>
#include <qo/fs.h>

#include <boost/make_shared.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace qo::fs {
namespace {

/// The system would read such a name only up to the NUL, and so find another file.
bool holdsNul(const Path& path) {
    return path.native().native().find('\0') != std::string::npos;
}

class File final : public IFile {
public:
    explicit File(Path path) : _path(std::move(path)) {}
    ~File() override { close(); }

    Path path() const override { return _path; }
    bool opened() const override { return _descriptor >= 0; }
    uint64_t position() override { return _position; }

    bool open(Access access, Disposition disposition) override {
        close();
        if (holdsNul(_path))
            return fail(EINVAL);

        // Without O_NONBLOCK, opening a named pipe would wait for a writer.
        const int flags = O_CLOEXEC | O_NONBLOCK | (access == Access::Read ? O_RDONLY : O_RDWR) |
                          (disposition == Disposition::Create ? O_CREAT | O_TRUNC : 0);
        _descriptor = ::open(_path.native().c_str(), flags, 0666);
        if (!opened())
            return fail(errno);

        // A folder opens for reading without an error, so it has to be told apart afterwards.
        struct stat status {};
        if (fstat(_descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
            close();
            return fail(EISDIR);
        }
        return true;
    }

    void close() override {
        if (opened())
            ::close(_descriptor);
        _descriptor = -1;
        _position = 0;
        _buffered = 0;
    }

    unsigned read(void* buffer, unsigned bytes) override {
        std::span rest(static_cast<uint8_t*>(buffer), bytes);
        while (!rest.empty()) {
            // A request of 16384 bytes or more skips the buffer once nothing is left in it. For
            // 20000 bytes with 100 buffered, the first pass copies 100 and the second reads up to
            // 19900 straight into the caller's memory.
            const bool direct = ahead().empty() && rest.size() >= _readBuffer.size();
            const size_t count = direct ? readFromSystem(rest) : readBuffered(rest);
            if (count == 0)
                break;
            _position += count;
            rest = rest.subspan(count);
        }
        return bytes - rest.size();
    }

    unsigned write(const void* buffer, unsigned bytes) override {
        // The buffer may cover the bytes about to change, and a later read must not return the old
        // ones.
        _buffered = 0;
        std::span rest(static_cast<const uint8_t*>(buffer), bytes);
        while (!rest.empty()) {
            const ssize_t count = TEMP_FAILURE_RETRY(pwrite(_descriptor, rest.data(), rest.size(), offset()));
            if (count <= 0) {
                // A zero count sets no errno, so EIO stands in for it.
                fail(count < 0 ? errno : EIO);
                break;
            }
            _position += count;
            rest = rest.subspan(count);
        }
        return bytes - rest.size();
    }

    uint64_t size() override {
        struct stat status {};
        if (fstat(_descriptor, &status) != 0)
            fail(errno);
        return status.st_size;
    }

    bool seek(uint64_t position) override {
        // The position must fit the signed off_t. The end of the file is no limit, and the buffer
        // stays, since ahead() works out what is still usable.
        if (!opened() || position > INT64_MAX)
            return fail(opened() ? EINVAL : EBADF);
        _position = position;
        return true;
    }

    bool truncate(uint64_t size) override {
        if (ftruncate(_descriptor, static_cast<off_t>(size)) != 0)
            return fail(errno);
        _buffered = 0;
        // A position beyond the new end moves back to it; otherwise the next write would leave a
        // hole.
        _position = std::min(_position, size);
        return true;
    }

private:
    off_t offset() const { return static_cast<off_t>(_position); }

    bool fail(int code) {
        em::report(this, code, std::generic_category().message(code));
        return false;
    }

    size_t readFromSystem(std::span<uint8_t> into) {
        const ssize_t count = TEMP_FAILURE_RETRY(pread(_descriptor, into.data(), into.size(), offset()));
        if (count < 0)
            fail(errno);
        return std::max<ssize_t>(count, 0);
    }

    size_t readBuffered(std::span<uint8_t> into) {
        if (ahead().empty()) {
            _bufferedFrom = _position;
            _buffered = readFromSystem(_readBuffer);
        }
        const size_t count = std::min(into.size(), ahead().size());
        std::copy_n(ahead().data(), count, into.data());
        return count;
    }

    /// The buffered bytes from the current position on. A short seek in either direction stays within them.
    std::span<const uint8_t> ahead() const {
        // With 500 bytes buffered from 1000, position 1200 gives 200 passed and 300 ahead.
        // Position 900 wraps round to a huge value, which the minimum cuts to 500, so nothing is
        // ahead.
        const uint64_t passed = _position - _bufferedFrom; // huge when the position lies before the buffer
        return std::span(_readBuffer).first(_buffered).subspan(std::min<uint64_t>(passed, _buffered));
    }

    Path _path;
    int _descriptor = -1;
    uint64_t _position = 0;
    std::array<uint8_t, 16384> _readBuffer; // holds `_buffered` bytes of the file, from position `_bufferedFrom`
    uint64_t _bufferedFrom = 0;
    size_t _buffered = 0;
};

} // namespace

Path& Path::append(const String& name) {
    _path /= name.str();
    return *this;
}

bool Path::isFolder() const {
    std::error_code ignored;
    return !holdsNul(*this) && std::filesystem::is_directory(_path, ignored);
}

bool Path::createFolder() const {
    if (holdsNul(*this))
        return false;
    std::filesystem::path reached;
    // For a/b/c this makes a, a/b and a/b/c in turn, because mkdir makes only the last part of a
    // path.
    for (const auto& name : _path) {
        reached /= name;
        mkdir(reached.c_str(), S_IRWXU); // fails harmlessly on what exists
    }
    // Errors from mkdir were ignored, so the outcome is judged by what stands there now.
    return isFolder();
}

URL Path::toURL() const {
    std::error_code ignored;
    return URL::fromPath(std::filesystem::absolute(_path, ignored).string());
}

boost::shared_ptr<IFile> IFile::New(const Path& path) {
    return boost::make_shared<File>(path);
}

bool IFile::remove(const Path& path) {
    return !holdsNul(path) && unlink(path.native().c_str()) == 0;
}

uint64_t IFile::length(const Path& path) {
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path.native(), error);
    // On error file_size gives the greatest value of its type, hence the 0.
    return error || holdsNul(path) ? 0 : size;
}

} // namespace qo::fs
