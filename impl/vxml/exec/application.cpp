/*
 * Drives a document tree by one step per call, and swaps the document's executer when a jump
 * leaves the current document. The jump is handled inside the `try` for events, so a document that
 * fails to load ends the tree as an unhandled event does: the host is told, and `execute` returns
 * false.
 */
#include "impl/vxml/exec/application.h"

#include "impl/vxml/exec/factory.h"

namespace vek::vxml::impl::exec {

ExecuterPtr Application::makeTree(const ContextPtr& ec) {
    const auto root = boost::static_pointer_cast<Application>(ExecuterFactory::create("", nullptr, ec));
    root->setDocument(ExecuterFactory::create("", ec->document->root(), ec));
    return root;
}

Application::Application(ElementPtr node, ContextPtr ec)
    : Executer(std::move(node), std::move(ec)), _scope(_ec->scopes, Keywords::kApplication) {
    QO_ASSERT(!_node);
}

bool Application::execute() {
    if (!session().playQueue.empty())
        return true;

    const ContextGuard guard(_ec->scopes.jsContext());
    try {
        return _documentExec && stepDocument();
    } catch (const TrEvent& event) {
        session().callbacks->push(callback::UnhandledEvent::New(event));
        return false;
    }
}

bool Application::stepDocument() {
    try {
        return _documentExec->execute();
    } catch (const TrGotoNext& target) {
        switchDocument(target);
        return true;
    }
}

void Application::switchDocument(const TrGotoNext& target) {
    // The old executers must give up their scopes before the new ones push theirs onto the same
    // chain.
    _documentExec.reset();

    const qo::String urlText = target.url.toString(false);
    const auto document = boost::make_shared<VXML>(target.url);
    if (!document->load())
        throw TrEvent(Keywords::kErrorBadFetch, "failed to open vxml file'" + urlText + "'", target.element);
    // Comes before `_ec->document` changes, because the callback needs the old URL. Switches
    // inside a subdialog are not reported.
    if (session().subdialogDepth == 0)
        session().callbacks->push(callback::DocumentSwitch::New(_ec->document->url().toString(false), urlText));

    _ec->document = document;
    _ec->pendingDialog = target.url.getFragment();
    setDocument(ExecuterFactory::create("", document->root(), _ec));
}

} // namespace vek::vxml::impl::exec
