/*
 * Turns an event into a run of the matching handler, or into a default action when there is none.
 * `dispatchEvent` returns an event raised by a handler as a value, so `handleEvent` can loop over
 * such events for the same element without recursion. Jumps, exits and other transitions are not
 * caught here and reach the caller.
 */
#include "impl/vxml/exec/event_dispatch.h"

#include "impl/vxml/exec/content.h"
#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

namespace {

/// `<catch>` and its shorthands.
class Handler final : public Executer {
public:
    Handler(ElementPtr node, ContextPtr ec, const TrEvent& event)
        : Executer(std::move(node), std::move(ec)), _scope(_ec->scopes, Keywords::kAnonymous, _node) {
        // `_scope` is already pushed, so both variables belong to this run of the handler and hide
        // outer ones of the same name.
        define("_event", event.event, event);
        define("_message", event.message, event);
    }

    bool execute() override {
        runCountedContent(_node, _ec, formItemName(_node));
        return false;
    }

private:
    void define(const qo::String& name, const qo::String& text, const TrEvent& event) const {
        if (!_ec->scopes.current()->set(name, qo::js::IString::New(text)))
            throw TrEvent(Keywords::kErrorSemantic, "failed to set " + name + " property", event.element);
    }

    Pushed<ScopeChain> _scope;
};

unsigned countFor(const TrEvent& event, const ElementPtr& element, ExecuteContext& ec) {
    // Events of the document itself are not counted, so each is treated as the first.
    if (!element || element->name() == "vxml")
        return 1;
    const bool isDialog = element->name() == "form" || element->name() == "menu";
    // A dialog's own events are counted under the empty name, and those of an item under the
    // item's name.
    return ec.countEvent(isDialog ? qo::String() : formItemName(element), event);
}

void handleByDefault(const TrEvent& event, ExecuteContext& ec) {
    if (event.event == Keywords::kNoInput || event.event == Keywords::kNoMatch || event.event == Keywords::kHelp)
        ec.reprompt = true;
    else
        ec.context->callbacks->push(callback::UnhandledEvent::New(event));
}

/// Returns the event that the handler raised in its turn, if any.
std::optional<TrEvent> dispatchEvent(const TrEvent& event, const ElementPtr& element, const ContextPtr& ec) {
    // Stands outside the `try`, so an event thrown while the handler is being chosen leaves
    // `handleEvent` and is not dispatched in turn.
    const ElementPtr handler = ec->selectCatch(event, element, countFor(event, element, *ec));
    try {
        if (handler)
            Handler(handler, ec, event).execute();
        else
            handleByDefault(event, *ec);
    } catch (const TrEvent& raised) {
        return raised;
    }
    return {};
}

} // namespace

void handleEvent(TrEvent event, const ElementPtr& element, const ContextPtr& ec) {
    QO_ASSERT(ec);
    // The first event comes on top of `maxDepth`. With a limit of 2, three handlers may run, and
    // an event raised by the third ends in the error below.
    for (unsigned depth = 0; depth <= ec->context->maxDepth; ++depth) {
        auto raised = dispatchEvent(event, element, ec);
        if (!raised)
            return;
        event = std::move(*raised);
    }
    throw TrEvent(Keywords::kErrorSemantic, "max stack depth exceed", event.element);
}

} // namespace vek::vxml::impl::exec
