// Paths and files.
#pragma once

#include <qo/func.h>
#include <qo/string.h>
#include <qo/url.h>

#include <filesystem>

namespace qo::fs {

class QO_API Path {
public:
    Path() = default;
    Path(const char* text) : _path(text) {}
    Path(const std::string& text) : _path(text) {}
    Path(const String& text) : _path(text.str()) {}
    Path(std::filesystem::path path) : _path(std::move(path)) {}

    bool empty() const { return _path.empty(); }
    const std::filesystem::path& native() const { return _path; }
    String toString() const { return _path.string(); }

    Path getParent() const { return _path.parent_path(); }
    /// With its leading dot; empty when there is none.
    String getExtension() const { return _path.extension().string(); }

    /// Adds a relative name, and a separator where one is needed.
    Path& append(const String& name);

    bool isFolder() const;
    /// Makes this folder, and those above it that are missing, for their owner only. True when it then exists.
    bool createFolder() const;

    /// A "file" URL. A relative path counts from the current folder; a closing separator is kept.
    URL toURL() const;

private:
    std::filesystem::path _path;
};

enum class Access { ReadWrite = 0, Read = 1 };

/// `Create` empties a file that exists.
enum class Disposition { Existing = 0, Create = 2 };

/// A file, for one thread at a time. Failures are reported through `qo::em` with the `errno` value as the code.
///
/// Reads are buffered. Writes are not, so that a full disk fails the very call that meets it.
class QO_API IFile : public func::IIO, public func::IRandomAccess {
public:
    /// A closed file; the destructor closes.
    static boost::shared_ptr<IFile> New(const Path& path);

    static bool remove(const Path& path);
    /// The size in bytes; 0 when there is no such file.
    static uint64_t length(const Path& path);

    virtual Path path() const = 0;

    /// Closes first. A folder does not open.
    virtual bool open(Access access, Disposition disposition) = 0;
    virtual void close() = 0;
    virtual bool opened() const = 0;

    func::IIO* io() { return this; }
};

} // namespace qo::fs
