/*
 * Gives the executers their common ways to read attributes, evaluate expressions and leave by
 * exception. The helpers that raise or jump attach `_node`, so the transition carries the element
 * it came from. A container also holds a scope, a property level and a catch level for as long as
 * it lives, and can keep an event back for a later step.
 */
#include "impl/vxml/exec/executer.h"

#include "impl/vxml/exec/event_dispatch.h"

namespace vek::vxml::impl::exec {

qo::String Executer::required(const char* name) const {
    qo::String text = attribute(name);
    if (text.empty())
        raise(Keywords::kErrorSemantic, qo::String::printf("'%s' attribute missing", name));
    return text;
}

qo::String Executer::plainOrEvaluated(const char* plain, const char* twin) const {
    if (qo::String text = attribute(plain); !text.empty())
        return text;
    const qo::String expression = attribute(twin);
    // An expression may itself give an empty text, which the callers here treat like a missing
    // attribute.
    return expression.empty() ? expression : evaluateText(expression);
}

qo::js::ValuePtr Executer::initialValue() const {
    const qo::String expression = attribute(Keywords::kExpr);
    return expression.empty() ? qo::js::IUndefined::New() : evaluate(expression);
}

void Executer::set(const ObjectPtr& object, const qo::String& name, const qo::js::ValuePtr& value,
                   const char* refusal) const {
    if (!object->set(name, value))
        raise(Keywords::kErrorSemantic, refusal);
}

ObjectPtr Executer::dialogScope() const {
    ObjectPtr dialogScope = _ec->scopes.dialogScope();
    QO_ASSERT(dialogScope);
    return dialogScope;
}

void Executer::raise(const qo::String& event, const qo::String& message) const {
    throw TrEvent(event, message, _node);
}

void Executer::raiseNamedEvent() const {
    const qo::String event = plainOrEvaluated(Keywords::kEvent, Keywords::kEventExpr);
    // Returns normally when no event is named, so the caller decides whether that is an error.
    if (!event.empty())
        raise(event, plainOrEvaluated(Keywords::kMessage, Keywords::kMessageExpr));
}

void Executer::followNext() const {
    const qo::String target = plainOrEvaluated(Keywords::kNext, Keywords::kExpr);
    QO_ASSERT(_ec->document);
    if (!target.empty())
        throw TrGotoNext(target, _ec->document->baseFor(target), _node);
}

Container::Container(ElementPtr node, ContextPtr ec, const char* scopeName)
    : Executer(std::move(node), std::move(ec)), _scope(_ec->scopes, scopeName, _node), _properties(_ec->properties),
      _catches(_ec->catches) {
    // Has to follow the member initialisers, so that the handlers land on the level that
    // `_catches` adds for this element.
    _ec->registerCatches(_node);
}

bool Container::handlePendingEvent() {
    if (!_pendingEvent)
        return false;
    // The event is taken out before its handler runs. If the handler throws a jump, the event is
    // not left behind to be handled twice.
    handleEvent(*std::exchange(_pendingEvent, std::nullopt), _node, _ec);
    return true;
}

} // namespace vek::vxml::impl::exec
