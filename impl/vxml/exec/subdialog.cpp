#include "impl/vxml/exec/subdialog.h"

#include "impl/vxml/exec/application.h"

namespace vek::vxml::impl::exec {

SubDialog::SubDialog(ElementPtr node, ContextPtr ec) : FormItem(std::move(node), std::move(ec)) {
    ++session().subdialogDepth;
}

SubDialog::~SubDialog() {
    --session().subdialogDepth;
}

bool SubDialog::execute() {
    if (handlePendingEvent())
        return false;
    try {
        return holdingEvents([this] { return step(); });
    } catch (const TrReturn&) {
        takeResult();
        return false;
    } catch (const TrExit&) {
        if (_subContext->exitValue)
            _ec->exitValue = _subContext->exitValue;
        throw;
    }
}

bool SubDialog::step() {
    init();
    if (_root) {
        if (!_root->execute())
            raise(Keywords::kNoInput);
        return true;
    }
    if (session().subdialogDepth >= session().maxDepth)
        raise(Keywords::kErrorSemantic, "max subdialog depth exceed");
    runContent();
    start();
    return true;
}

void SubDialog::start() {
    if (attribute(Keywords::kSrc).empty() && attribute(Keywords::kSrcExpr).empty())
        raise(Keywords::kErrorSemantic, "'src' attribute missing");
    const qo::String target = plainOrEvaluated(Keywords::kSrc, Keywords::kSrcExpr);
    QO_ASSERT(_ec->document);
    const qo::URL url(target, _ec->document->baseFor(target));

    _subContext = ExecuteContext::New(_ec->context, true);
    if (!_subContext || !_subContext->initSession())
        raise(Keywords::kErrorSemantic, "faild to initialize execute context");
    _subContext->document = fetch(url);
    _subContext->pendingDialog = url.getFragment();

    for (const qo::String& name : namelist())
        _subContext->params.append(Parameter(name, evaluate(name)));
    collectParams(_subContext->params);

    _root = Application::makeTree(_subContext);
}

boost::shared_ptr<VXML> SubDialog::fetch(const qo::URL& url) const {
    if (_ec->document->isAt(url))
        return _ec->document;
    auto document = boost::make_shared<VXML>(url);
    if (!document->load()) {
        raise(Keywords::kErrorBadFetch,
              "failed to open vxml file'" + url.toString(false) + "' or it's not a valid vxml file");
    }
    return document;
}

/// What is raised here is not held, and so goes to the form.
void SubDialog::takeResult() {
    const bool returnedValue = _subContext->returnEvent.empty() && _subContext->exitValue;
    setVariable(returnedValue ? _subContext->exitValue : qo::js::IObject::New());
    if (!_subContext->returnEvent.empty())
        raise(_subContext->returnEvent, _subContext->returnMessage);
    filled();
}

} // namespace vek::vxml::impl::exec
