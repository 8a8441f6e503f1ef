#pragma once

#include "impl/vxml/context/transitions.h"

#include <qo/js.h>

namespace vek::vxml::impl {

using ObjectPtr = boost::shared_ptr<qo::js::IObject>;

/// For the names that the interpreter gives scripts: scopes and host functions.
inline constexpr unsigned kBuiltInAttributes = qo::js::IObject::kDontEnum | qo::js::IObject::kDontDelete;

/// While it lives, scripts on this thread run in the context, and new objects are made in its heap.
class ContextGuard {
public:
    explicit ContextGuard(qo::js::IContext& context) : _context(context) { _context.enter(); }
    ~ContextGuard() { _context.leave(); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    qo::js::IContext& _context;
};

struct ScopeEntry {
    qo::String name;
    ObjectPtr scope;
};

/// The variables of one document tree. The global object is "session"; each scope is a property of the one around it,
/// and so scripts reach it by its name.
class ScopeChain {
public:
    explicit ScopeChain(boost::shared_ptr<qo::js::IContext> jsContext);

    qo::js::IContext& jsContext() const { return *_jsContext; }

    /// Raises "error.semantic" for `element` when the current scope refuses the new one.
    void push(const qo::String& name, const ElementPtr& element = {});
    void pop();

    ObjectPtr current() const;
    /// Null outside a dialog.
    ObjectPtr dialogScope() const;

private:
    boost::shared_ptr<qo::js::IContext> _jsContext;
    std::vector<ScopeEntry> _entries; // outermost first
};

} // namespace vek::vxml::impl
