#pragma once

#include "impl/vxml/context/transitions.h"

#include <qo/func.h>

namespace vek::vxml::impl {

/// One VoiceXML document: loaded once, then only read.
class VXML {
public:
    explicit VXML(qo::URL url) : _documentUrl(std::move(url)) {}

    /// False unless the URL names a local file of well-formed XML whose root is `<vxml>`.
    bool load();

    /// Null until a load has succeeded.
    const ElementPtr& root() const { return _root; }
    /// With its fragment.
    const qo::URL& url() const { return _documentUrl; }
    qo::String version() const;

    /// The root's "xml:base", or else the document's URL.
    qo::URL baseURL() const;
    /// What a jump to `target` is resolved against. A base that is a folder has no dialogs, so a target that is only
    /// a fragment then stays in this document.
    qo::URL baseFor(const qo::String& target) const;

    /// Whether `url` names this document, whatever its fragment.
    bool isAt(const qo::URL& url) const;

    /// The `<form>` or `<menu>` with that id, or the first for an empty id; null when there is none.
    ElementPtr findDialog(const qo::String& id) const;

private:
    ElementPtr parse(qo::func::IIO& file) const;

    ElementPtr _root;
    qo::URL _documentUrl;
};

qo::URL withoutFragment(qo::URL url);

} // namespace vek::vxml::impl
