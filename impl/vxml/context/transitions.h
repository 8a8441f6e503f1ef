// Every change in the course of a document is thrown, and caught by the executer that can act on it. None leaves
// `tick`.
#pragma once

#include <qo/url.h>
#include <qo/xml.h>

namespace vek::vxml::impl {

using ElementPtr = boost::shared_ptr<qo::xml::IElement>;

struct Transition {};

/// A VoiceXML event.
struct TrEvent : Transition {
    TrEvent(qo::String name, qo::String text, ElementPtr raiser)
        : event(std::move(name)), message(std::move(text)), element(std::move(raiser)) {}

    qo::String event;
    qo::String message;
    ElementPtr element; ///< May be null.
};

/// To a dialog, which the `Document` enters, or to another document, which the `Application` loads.
struct TrGotoNext : Transition {
    TrGotoNext(const qo::String& target, const qo::URL& base, ElementPtr raiser)
        : url(target, base), element(std::move(raiser)) {}

    qo::URL url;
    ElementPtr element;
};

/// To an item of the running `Form`.
struct TrGotoNextItem : Transition {
    TrGotoNextItem(qo::String name, ElementPtr raiser) : item(std::move(name)), element(std::move(raiser)) {}

    qo::String item;
    ElementPtr element;
};

// These two pass through all subdialogs, up to the session's own `Document`.
struct TrDisconnect : Transition {};
struct TrExit : Transition {};

/// To the calling `SubDialog`, which finds the result in the called context.
struct TrReturn : Transition {};

} // namespace vek::vxml::impl
