/*
 * Chooses branches and carries out the elements that leave the running content. Goto, throw, exit,
 * return and disconnect end by throwing, and the exception unwinds to the executer that acts on
 * it. Results for the host or a calling dialog travel in the context, not in the exception, so
 * they are stored before the throw.
 */
#include "impl/vxml/exec/control.h"

#include "impl/vxml/exec/content.h"

namespace vek::vxml::impl::exec {

namespace {

/// An object with a property for each of the variables.
ObjectPtr gather(const qo::TArray<qo::String>& names, const ElementPtr& element, const char* refusal) {
    ObjectPtr object = qo::js::IObject::New();
    for (const qo::String& name : names) {
        // Each name is evaluated as an expression and its value stored under that name: the list
        // `a b` gives an object with the properties `a` and `b`.
        if (!object->set(name, ExecuteContext::evaluate(name, element)))
            throw TrEvent(Keywords::kErrorSemantic, refusal, element);
    }
    return object;
}

} // namespace

bool If::execute() {
    // `matched` says whether the current branch runs. If this condition is false and that of an
    // `<elseif>` is true, the children before the `<elseif>` are skipped, those after it run, and
    // a following `<else>` ends the loop.
    bool matched = ExecuteContext::evalCond(false, _node);
    for (const auto& child : _node->children()) {
        const auto element = boost::dynamic_pointer_cast<qo::xml::IElement>(child);
        const bool beginsBranch = element && (element->name() == "else" || element->name() == "elseif");
        if (beginsBranch && matched)
            break;
        if (beginsBranch)
            matched = element->name() == "else" || ExecuteContext::evalCond(false, element);
        else if (matched)
            runNode(_node->name(), child, _ec);
    }
    return false;
}

bool Goto::execute() {
    // An item goes before a URL: when both are given, the URL is not even evaluated.
    if (const qo::String item = plainOrEvaluated(Keywords::kNextItem, Keywords::kExprItem); !item.empty())
        throw TrGotoNextItem(item, _node);
    // Throws when there is a target, so the error below is for a goto without one.
    followNext();
    raise(Keywords::kErrorSemantic, "next/expr/nextitem/expritem missing");
}

bool Throw::execute() {
    raiseNamedEvent();
    raise(Keywords::kErrorSemantic, "event/eventexpr missing");
}

bool Exit::execute() {
    // The expression wins over the name list. With neither, `exitValue` stays as it is.
    if (const qo::String expression = attribute(Keywords::kExpr); !expression.empty())
        _ec->exitValue = evaluate(expression);
    else if (!attribute(Keywords::kNamelist).empty())
        _ec->exitValue = gather(namelist(), _node, "failed to set return value");
    throw TrExit();
}

bool Return::execute() {
    if (!_ec->isSubdialog)
        raise(Keywords::kErrorSemantic, "unexcept in non-subdialog");

    if (const qo::String event = plainOrEvaluated(Keywords::kEvent, Keywords::kEventExpr); !event.empty()) {
        _ec->returnMessage = plainOrEvaluated(Keywords::kMessage, Keywords::kMessageExpr);
        _ec->returnEvent = event;
    } else if (!attribute(Keywords::kNamelist).empty()) {
        _ec->exitValue = gather(namelist(), _node, "faild to set return value");
    } else {
        raise(Keywords::kErrorBadFetch, "event/eventexpr/namelist missing");
    }
    throw TrReturn();
}

bool Disconnect::execute() {
    throw TrDisconnect();
}

bool Reprompt::execute() {
    _ec->reprompt = true;
    return false;
}

} // namespace vek::vxml::impl::exec
