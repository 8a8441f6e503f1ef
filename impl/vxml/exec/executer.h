#pragma once

#include "impl/vxml/context/execute_context.h"

#include <optional>

namespace vek::vxml::impl {

/// Runs one element, a step at a time. Transitions leave `execute` as exceptions.
class IExecuter : public IBase {
public:
    /// True while the element wants another step.
    virtual bool execute() = 0;
};

using ExecuterPtr = boost::shared_ptr<IExecuter>;

namespace exec {

/// The base of the executers: an element, its context, and the ways in which elements read their attributes. An absent
/// attribute reads as an empty one.
class Executer : public IExecuter {
public:
    Executer(ElementPtr node, ContextPtr ec) : _node(std::move(node)), _ec(std::move(ec)) {}

protected:
    OrlemContext& session() const { return *_ec->context; }

    qo::String attribute(const char* name) const { return _node->attribute(name); }
    /// Raises "error.semantic" when it is missing.
    qo::String required(const char* name) const;
    /// The attribute `plain`, or else the text of the expression `twin`, or else nothing.
    qo::String plainOrEvaluated(const char* plain, const char* twin) const;
    qo::TArray<qo::String> namelist() const { return attribute(Keywords::kNamelist).tokenise(" ", true, false); }

    qo::js::ValuePtr evaluate(const qo::String& expression) const {
        return ExecuteContext::evaluate(expression, _node);
    }
    qo::String evaluateText(const qo::String& expression) const {
        return ExecuteContext::evaluateText(expression, _node);
    }
    /// The value of the "expr" attribute; undefined without one.
    qo::js::ValuePtr initialValue() const;

    /// Sets a property, or raises "error.semantic" with `refusal`.
    void set(const ObjectPtr& object, const qo::String& name, const qo::js::ValuePtr& value, const char* refusal) const;
    /// Of the running dialog, which must exist.
    ObjectPtr dialogScope() const;

    [[noreturn]] void raise(const qo::String& event, const qo::String& message = {}) const;
    /// Raises the event that the attributes "event" and "message" or their twins give, if they give one.
    void raiseNamedEvent() const;
    /// Jumps to what the attribute "next" or "expr" gives, if they give anything.
    void followNext() const;

    const ElementPtr _node;
    const ContextPtr _ec;
};

/// An element with variables, properties and handlers of its own: a document, a dialog or a form item.
class Container : public Executer {
protected:
    Container(ElementPtr node, ContextPtr ec, const char* scopeName);

    /// Runs `step`. An event that it raises waits for `handlePendingEvent`, and keeps the element active until then.
    template <class Step>
    bool holdingEvents(Step step) {
        try {
            return step();
        } catch (const TrEvent& event) {
            _pendingEvent = event;
            return true;
        }
    }

    /// False when no event was waiting.
    bool handlePendingEvent();

    /// True the first time only.
    bool firstStep() { return !std::exchange(_initialised, true); }

private:
    Pushed<ScopeChain> _scope;
    Pushed<PropertyLevels> _properties;
    Pushed<CatchLevels> _catches;
    std::optional<TrEvent> _pendingEvent;
    bool _initialised = false;
};

} // namespace exec
} // namespace vek::vxml::impl
