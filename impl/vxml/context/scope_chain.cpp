/*
 * Keeps three things in step: the script engine's scope stack, the properties that name the
 * scopes, and `_entries`. `push` hangs a new object on the current scope and then enters it, and
 * `pop` undoes both, so scopes must close in the reverse of the order in which they opened.
 */
#include "impl/vxml/context/scope_chain.h"

#include "impl/vxml/context/keywords.h"

#include <algorithm>

namespace vek::vxml::impl {

ScopeChain::ScopeChain(boost::shared_ptr<qo::js::IContext> jsContext) : _jsContext(std::move(jsContext)) {
    const ObjectPtr global = _jsContext->global();
    // The global object holds itself under this name, so a script reaches the same variable with
    // or without the prefix.
    global->set(Keywords::kSession, global);
    global->setAttributes(Keywords::kSession, kBuiltInAttributes);
}

void ScopeChain::push(const qo::String& name, const ElementPtr& element) {
    const ContextGuard guard(*_jsContext);
    const ObjectPtr outer = current();
    const ObjectPtr scope = qo::js::IObject::New();
    if (!outer->set(name, scope) || !outer->setAttributes(name, kBuiltInAttributes) || !_jsContext->pushScope(scope))
        throw TrEvent(Keywords::kErrorSemantic, "failed to open scope '" + name + "'", element);
    _entries.push_back({name, scope});
}

void ScopeChain::pop() {
    QO_ASSERT(!_entries.empty());
    const qo::String name = std::move(_entries.back().name);
    // The entry goes first, so that `current()` below is the outer scope, which holds the
    // property.
    _entries.pop_back();
    _jsContext->popScope();
    current()->remove(name);
}

ObjectPtr ScopeChain::current() const {
    return _entries.empty() ? _jsContext->global() : _entries.back().scope;
}

ObjectPtr ScopeChain::dialogScope() const {
    const auto found = std::find_if(_entries.rbegin(), _entries.rend(),
                                    [](const ScopeEntry& entry) { return entry.name == Keywords::kDialog; });
    return found == _entries.rend() ? nullptr : found->scope;
}

} // namespace vek::vxml::impl
