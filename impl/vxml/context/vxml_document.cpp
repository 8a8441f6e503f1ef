/*
 * Loads one VoiceXML document from a local file and answers questions about its version, its base
 * URL and its dialogs. `load` sets `_root` only after the parse and the check of the root's name
 * have passed, and the lookups take a null `_root` for a document with nothing in it. Documents
 * are compared without their fragments, since a fragment only picks a dialog.
 */
#include "impl/vxml/context/vxml_document.h"

#include "impl/vxml/media/local_file.h"

#include <qo/em.h>
#include <qo/logger.h>

#include <array>

namespace vek::vxml::impl {
namespace {

bool namesFolder(const qo::URL& url) {
    const qo::String path = url.getPath();
    const auto local = localPath(url);
    return path.empty() || path.str().ends_with('/') || (local && local->isFolder());
}

} // namespace

bool VXML::load() {
    // After a failed load there is no root, not even that of an earlier load.
    _root.reset();
    const auto path = localPath(_documentUrl);
    const auto file = path ? openToRead(*path) : nullptr;
    if (!file)
        return false;

    const ElementPtr root = parse(*file->io());
    const qo::String urlText = _documentUrl.toString(false);
    if (!root) {
        QO_LOG(kDebug1, this) << "no root element found " << urlText;
        return false;
    }
    if (root->name() != "vxml") {
        QO_LOG(kDebug1, this) << urlText << " is not a vxml doc";
        return false;
    }
    _root = root;
    if (version() != "2.0")
        QO_LOG(kDebug1, this) << urlText << " vxml v" << version() << ", it will proceeded as v2.0";
    return true;
}

ElementPtr VXML::parse(qo::func::IIO& file) const {
    const auto parser = qo::xml::IParser::New();
    const qo::em::CatchError error(parser.get());
    std::array<char, 1024> piece;
    for (bool last = false; !last;) {
        // A read of length 0 marks the end, and the parser then gets an empty last piece. A file
        // of 1500 bytes may come as 1024, 476 and 0.
        const unsigned length = file.read(piece.data(), piece.size());
        last = length == 0;
        if (!parser->parse(last ? nullptr : piece.data(), length, last)) {
            QO_LOG(kDebug3, this) << _documentUrl.toString(false) << ", " << error.text();
            return nullptr;
        }
    }
    return parser->document()->rootElement();
}

qo::String VXML::version() const {
    return _root ? _root->attribute("version") : qo::String();
}

qo::URL VXML::baseURL() const {
    if (!_root)
        return {};
    const qo::String base = _root->attribute("xml:base");
    // A relative "xml:base" is resolved against the document's own URL.
    return base.empty() ? _documentUrl : qo::URL(base, _documentUrl);
}

qo::URL VXML::baseFor(const qo::String& target) const {
    const qo::URL base = baseURL();
    // With a base of `/menus/`, the target `#main` is resolved against the document, but
    // `other.vxml#main` against the folder.
    return target.str().starts_with('#') && namesFolder(base) ? _documentUrl : base;
}

bool VXML::isAt(const qo::URL& url) const {
    return withoutFragment(url).toString(false) == withoutFragment(_documentUrl).toString(false);
}

ElementPtr VXML::findDialog(const qo::String& id) const {
    if (!_root)
        return nullptr;
    for (const ElementPtr& child : _root->childElements()) {
        const bool isDialog = child->name() == "form" || child->name() == "menu";
        if (isDialog && (id.empty() || child->attribute("id") == id))
            return child;
    }
    return nullptr;
}

qo::URL withoutFragment(qo::URL url) {
    url.setFragment("");
    return url;
}

} // namespace vek::vxml::impl
