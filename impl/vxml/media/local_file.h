// Documents, prompts and recordings are local files, named by URLs.
#pragma once

#include <qo/fs.h>
#include <qo/url.h>

#include <optional>

namespace vek::vxml::impl {

/// The file that a "file" URL names; nothing for another scheme.
inline std::optional<qo::fs::Path> localPath(const qo::URL& url) {
    if (url.getScheme().compare("file", true) != 0)
        return {};
    return url.getPath();
}

/// Null when the file cannot be opened.
inline boost::shared_ptr<qo::fs::IFile> openToRead(const qo::fs::Path& path) {
    const auto file = qo::fs::IFile::New(path);
    return file->open(qo::fs::Access::Read, qo::fs::Disposition::Existing) ? file : nullptr;
}

} // namespace vek::vxml::impl
