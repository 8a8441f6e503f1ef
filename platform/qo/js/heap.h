// One Duktape heap, and the only door to it.
//
// Duktape reports errors with longjmp, which runs no destructors, and cannot itself be unwound by an exception. So
// every call that can fail stands in the body of `Access::run`, and such a body neither owns objects nor throws.
#pragma once

#include <qo/em.h>
#include <qo/js.h>

#include <boost/enable_shared_from_this.hpp>
#include <duktape.h>

#include <mutex>

namespace qo::js {

class Heap : public boost::enable_shared_from_this<Heap> {
public:
    Heap();
    ~Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    /// The engine's thread that came with the heap. Each thread stands for one global object.
    duk_context* firstThread() const { return _firstThread; }

    /// Keeps a host function for scripts to call, and returns its number.
    unsigned addFunction(const boost::shared_ptr<IFunction>& function);
    /// Null once the functions have been dropped.
    boost::shared_ptr<IFunction> function(unsigned number);
    /// A function may hold objects of this heap, and the two would keep each other alive.
    void dropFunctions();

    static Heap& of(duk_context* thread);

private:
    friend class Access;
    friend class Handle;

    static void* reallocate(void* self, void* block, size_t bytes);

    std::recursive_mutex _mutex;
    size_t _allocatedBytes = 0;
    duk_context* _firstThread;
    duk_context* _runningThread; // while one thread is in a call, the engine refuses calls on the others
    std::vector<boost::shared_ptr<IFunction>> _functions;
    duk_uarridx_t _slots = 0; // properties of the heap's stash, by which handles keep their values alive
    std::vector<duk_uarridx_t> _freeSlots;
};

/// Locks a heap for some calls, and clears away what they leave on the engine's stack.
class Access {
public:
    /// Without a `thread`, whichever can be used now.
    explicit Access(Heap& heap, duk_context* thread = nullptr);
    ~Access();
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    duk_context* thread() const { return _thread; }

    /// Calls `body` with the thread. Afterwards the stack has one more value: the last one pushed or, after a failure,
    /// the error.
    template <class Body>
    bool run(Body body) {
        const auto call = [](duk_context* thread, void* context) -> duk_ret_t {
            const duk_idx_t height = duk_get_top(thread);
            (*static_cast<Body*>(context))(thread);
            return duk_get_top(thread) > height;
        };
        return duk_safe_call(_thread, call, &body, 0, 1) == DUK_EXEC_SUCCESS;
    }

    /// Likewise, and reports a failure as one of `source`.
    template <class Body>
    bool run(em::Source source, Body body) {
        return run(body) || report(source);
    }

    /// The string at `index` of the stack.
    String text(duk_idx_t index = -1) const;

    /// The value at `index` of the stack; null, and reported, when the heap has no room for a handle.
    ValuePtr value(em::Source source, duk_idx_t index = -1);

private:
    bool report(em::Source source);

    Heap& _heap;
    std::lock_guard<std::recursive_mutex> _lock;
    duk_context* _thread;
    duk_context* _outerThread;
    duk_idx_t _height;
};

/// Keeps a value that the engine collects, and its heap, alive.
class Handle {
public:
    explicit Handle(Heap& heap);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    Heap& heap() const { return *_heap; }

    // For the body of `Access::run`.
    void hold(duk_context* thread, duk_idx_t index) const;
    void push(duk_context* thread) const;

private:
    boost::shared_ptr<Heap> _heap;
    duk_uarridx_t _slot;
};

inline void pushText(duk_context* thread, const std::string& engineText) {
    duk_push_lstring(thread, engineText.data(), engineText.size());
}

} // namespace qo::js
