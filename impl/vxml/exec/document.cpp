/*
 * Runs a document's declarations and then its dialogs, one at a time in `_dialogExec`. `step`
 * passes events to the handlers, and `execute` surrounds it, so that a jump or exit is caught
 * whether a dialog or a handler threw it. A jump within the document replaces the dialog; one to
 * another document is thrown on.
 */
#include "impl/vxml/exec/document.h"

#include "impl/vxml/exec/content.h"
#include "impl/vxml/exec/event_dispatch.h"
#include "impl/vxml/exec/factory.h"
#include "impl/vxml/exec/form.h"

namespace vek::vxml::impl::exec {

bool Document::execute() {
    try {
        return step();
    } catch (const TrGotoNext& target) {
        // This runs outside `step`, so the event for a missing dialog leaves `execute` and does
        // not reach this document's handlers.
        selectDialog(target);
        return true;
    } catch (const TrGotoNextItem& target) {
        throw itemNotFound(target);
    } catch (const TrDisconnect&) {
        if (leaveDialog())
            throw;
        hangUp();
    } catch (const TrExit&) {
        if (leaveDialog())
            throw;
    }
    return false;
}

bool Document::step() {
    try {
        init();
        return _dialogExec && _dialogExec->execute();
    } catch (const TrEvent& event) {
        handleEvent(event, _node, _ec);
        return false;
    }
}

void Document::init() {
    if (!firstStep())
        return;
    for (const ElementPtr& child : _node->childElements())
        runElement(Keywords::kInitVxml, child, _ec);

    QO_ASSERT(_ec->document);
    TrGotoNext first("#", _ec->document->baseFor("#"), _node);
    // The pending dialog is used up here. When it is empty, `findDialog` takes the first form or
    // menu.
    first.url.setFragment(std::exchange(_ec->pendingDialog, {}));
    selectDialog(first);
}

void Document::selectDialog(const TrGotoNext& target) {
    if (!_ec->document->isAt(target.url))
        throw TrGotoNext(target);

    const qo::String id = target.url.getFragment();
    const ElementPtr dialog = _ec->document->findDialog(id);
    if (!dialog)
        throw TrEvent(Keywords::kErrorBadFetch, "dialog '" + id + "' not found", target.element);

    _dialogExec.reset(); // its scope and levels go before the next one's come
    _dialogExec = ExecuterFactory::create(_node->name(), dialog, _ec);
    QO_ASSERT(_dialogExec);
}

/// Ends the dialog, and any subdialog that it called. True when this document is itself a subdialog's.
bool Document::leaveDialog() {
    // The reset must come before the count: subdialogs called from this dialog go with it, and
    // those still counted are the ones that this document runs in.
    _dialogExec.reset();
    return session().subdialogDepth > 0;
}

void Document::hangUp() {
    try {
        handleEvent(TrEvent(Keywords::kHangup, "", nullptr), _node, _ec);
    } catch (const Transition&) {
        // The call is over, wherever the handler would go.
    }
    session().callbacks->push(callback::Disconnect::New());
}

} // namespace vek::vxml::impl::exec
