#pragma once

#include <qo/string.h>

namespace qo {

/// A URL (RFC 3986), as a plain value.
class QO_API URL {
public:
    URL() = default;

    /// Resolves `text` against `base`; a text that is only a fragment keeps the base's document. Characters that a URL
    /// cannot hold, such as blanks, are percent-encoded. A text that cannot be resolved gives a URL without a scheme.
    explicit URL(const String& text, const URL& base = URL());

    /// A "file" URL for an absolute path.
    static URL fromPath(const String& path);

    bool empty() const { return _document.empty() && _fragment.empty(); }

    /// In lower case.
    String getScheme() const { return _scheme; }
    // Both with their percent-encoding undone.
    String getPath() const;
    String getFragment() const;

    /// An empty text removes the fragment.
    void setFragment(const String& fragment);

    /// With `decode` false the text makes the same URL again; with it true the text is for people to read.
    String toString(bool decode) const;

private:
    String _document; // all that stands before the fragment
    String _scheme;
    String _path;
    String _fragment;
};

} // namespace qo
