/*
 * Sets up script contexts on Duktape heaps and tracks which one each thread is in. A new context
 * either starts a heap or joins that of the context entered last, where it gets an engine thread
 * and global object of its own. Calls of enter and leave must nest on one thread, and a context's
 * scopes come off its chain in reverse order.
 */
#include "platform/qo/js/context.h"

#include <boost/make_shared.hpp>

namespace qo::js {
namespace {

thread_local std::vector<Context*> enteredContexts;

} // namespace

boost::shared_ptr<IContext> IContext::New(bool shareHeap) {
    const Context* neighbour = shareHeap ? Context::entered() : nullptr;
    const auto heap = neighbour ? neighbour->heap().shared_from_this() : boost::make_shared<Heap>();
    const auto context = boost::make_shared<Context>(*heap);
    return context->open(!neighbour) ? context : nullptr;
}

Context::Context(Heap& heap) : _threadHandle(heap), _chain{boost::make_shared<Object>(heap)}, _builtInEval(heap) {}

Context::~Context() {
    // Only the context that started the heap holds its first thread, so those that joined skip
    // this.
    if (_thread == heap().firstThread())
        heap().dropFunctions();
}

bool Context::open(bool first) {
    const auto makeThread = [&](duk_context* maker) {
        duk_gc(maker, 0); // the built-in objects of contexts that have gone form cycles, 100 KB of them each
        duk_push_thread_new_globalenv(maker);
        // The handle keeps the new thread from being collected while _thread points to it.
        _threadHandle.hold(maker, -1);
        _thread = duk_get_context(maker, -1);
    };
    if (first)
        _thread = heap().firstThread();
    else if (!Access(heap()).run(makeThread))
        return false;

    return Access(heap(), _thread).run([&](duk_context* thread) {
        duk_push_global_object(thread);
        _chain.front()->handle().hold(thread, -1);
        duk_get_prop_literal(thread, -1, "eval");
        _builtInEval.hold(thread, -1);
        duk_pop(thread);
        // The engine's own extensions would let scripts run as finalizers and coroutines, at times not of our choosing.
        duk_del_prop_literal(thread, -1, "Duktape");
    });
}

Context* Context::entered() {
    return enteredContexts.empty() ? nullptr : enteredContexts.back();
}

void Context::enter() {
    enteredContexts.push_back(this);
}

void Context::leave() {
    QO_ASSERT(entered() == this);
    enteredContexts.pop_back();
}

bool Context::pushScope(const boost::shared_ptr<IObject>& scope) {
    auto object = boost::dynamic_pointer_cast<Object>(scope);
    // The scope must belong to this context's heap, as engine values cannot cross heaps.
    if (!object || &object->handle().heap() != &heap() || !object->becomeScope())
        return false;
    _chain.push_back(std::move(object));
    return true;
}

void Context::popScope() {
    // The global object has to stay, since global() returns the front of the chain.
    QO_ASSERT(_chain.size() > 1);
    _chain.pop_back();
}

} // namespace qo::js
