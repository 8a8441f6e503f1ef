#pragma once

#include "host.h"

#include <qo/util.h>

namespace host {

/// A file that takes its name only when it is complete, so that a failed run leaves nothing behind.
class OutputFile {
public:
    explicit OutputFile(const std::string& path)
        : _path(path), _file(qo::fs::IFile::New(path + '.' + qo::util::UUID().value().toHex().str().substr(0, 8))),
          _error(_file.get()) {
        _file->open(qo::fs::Access::ReadWrite, qo::fs::Disposition::Create);
        check();
    }
    ~OutputFile() { qo::fs::IFile::remove(_file->path()); }

    boost::shared_ptr<qo::func::IIO> stream() const { return _file; }

    /// Throws if any call of the stream has failed.
    void check() const {
        if (_error.code())
            throw Failure(_path, _error.text());
    }

    void commit() {
        check();
        std::error_code error;
        std::filesystem::rename(_file->path().native(), _path, error);
        if (error)
            throw Failure(_path, error.message());
    }

private:
    std::string _path;
    boost::shared_ptr<qo::fs::IFile> _file;
    qo::em::CatchError _error;
};

} // namespace host
