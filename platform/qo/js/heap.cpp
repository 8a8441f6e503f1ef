/*
 * Runs a Duktape heap under a memory limit and carries values between the engine's stack and C++.
 * An Access locks the heap, picks the thread to call, and on leaving restores the stack height and
 * the running thread, so that Accesses can nest. A Handle keeps its value reachable from the
 * heap's stash under a slot number, which is used again after the handle has gone.
 */
#include "platform/qo/js/heap.h"

#include "platform/qo/js/engine_text.h"
#include "platform/qo/js/object.h"

#include <boost/make_shared.hpp>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qo::js {
namespace {

constexpr int kScriptError = 1;

} // namespace

// The engine already allocates through reallocate while it is being created, so _allocatedBytes
// must stay declared before _firstThread to be initialised by then.
Heap::Heap()
    : _firstThread(duk_create_heap([](void* self, size_t bytes) { return reallocate(self, nullptr, bytes); },
                                   reallocate, [](void* self, void* block) { reallocate(self, block, 0); }, this,
                                   [](void*, const char* message) { assertionFailed(message, __FILE__, __LINE__); })),
      _runningThread(_firstThread) {
    if (!_firstThread)
        throw std::bad_alloc();
}

Heap::~Heap() {
    duk_destroy_heap(_firstThread);
}

void* Heap::reallocate(void* self, void* block, size_t bytes) {
    size_t& allocated = static_cast<Heap*>(self)->_allocatedBytes;
    // Counts what malloc really gave, and 0 for a null block, so one sum serves allocating,
    // resizing and freeing.
    const size_t others = allocated - malloc_usable_size(block);
    if (bytes == 0) {
        std::free(block);
        allocated = others;
        return nullptr;
    }
    // The first test keeps others + bytes from wrapping round. A refusal, like a failed realloc,
    // leaves the old block and the count as they were.
    if (bytes > IContext::kMaxHeapBytes || others + bytes > IContext::kMaxHeapBytes)
        return nullptr;
    void* resized = std::realloc(block, bytes);
    if (resized)
        allocated = others + malloc_usable_size(resized);
    return resized;
}

Heap& Heap::of(duk_context* thread) {
    duk_memory_functions functions;
    duk_get_memory_functions(thread, &functions);
    return *static_cast<Heap*>(functions.udata);
}

unsigned Heap::addFunction(const boost::shared_ptr<IFunction>& function) {
    const std::lock_guard lock(_mutex);
    // A function already kept gets its old number; otherwise the index equals the size, which is
    // where push_back puts it.
    const unsigned number = std::find(_functions.begin(), _functions.end(), function) - _functions.begin();
    if (number == _functions.size())
        _functions.push_back(function);
    return number;
}

boost::shared_ptr<IFunction> Heap::function(unsigned number) {
    const std::lock_guard lock(_mutex);
    return _functions[number];
}

void Heap::dropFunctions() {
    std::vector<boost::shared_ptr<IFunction>> dropped; // destroyed after the lock has gone
    const std::lock_guard lock(_mutex);
    // Nulls take the functions' places, so no number is given out twice: after three are dropped,
    // the next function gets 3.
    dropped.resize(_functions.size());
    dropped.swap(_functions);
}

Access::Access(Heap& heap, duk_context* thread)
    : _heap(heap), _lock(heap._mutex), _thread(thread ? thread : heap._runningThread),
      _outerThread(std::exchange(heap._runningThread, _thread)), _height(duk_get_top(_thread)) {}

Access::~Access() {
    duk_set_top(_thread, _height);
    _heap._runningThread = _outerThread;
}

String Access::text(duk_idx_t index) const {
    size_t length = 0;
    const char* bytes = duk_get_lstring(_thread, index, &length);
    return fromEngineText({bytes, length});
}

ValuePtr Access::value(em::Source source, duk_idx_t index) {
    if (duk_is_undefined(_thread, index))
        return IUndefined::New();
    if (duk_is_null(_thread, index))
        return INull::New();
    if (duk_is_boolean(_thread, index))
        return IBoolean::New(duk_get_boolean(_thread, index));
    if (duk_is_number(_thread, index))
        return INumber::New(duk_get_number(_thread, index));
    // The engine counts symbols as strings; here they go to a handle, as objects and functions do.
    if (duk_is_string(_thread, index) && !duk_is_symbol(_thread, index))
        return IString::New(text(index));

    const auto object = boost::make_shared<Object>(_heap);
    const bool held = run(source, [&](duk_context* thread) { object->handle().hold(thread, index); });
    duk_pop(_thread);
    return held ? object : nullptr;
}

bool Access::report(em::Source source) {
    duk_safe_to_string(_thread, -1);
    em::report(source, kScriptError, text());
    return false;
}

Handle::Handle(Heap& heap) : _heap(heap.shared_from_this()) {
    const std::lock_guard lock(heap._mutex);
    if (heap._freeSlots.empty()) {
        // Capacity stays at or above _slots, the most numbers that can be free at once: it is
        // raised to at least 1, 3 and 7 when slots 0, 1 and 3 are handed out.
        if (heap._freeSlots.capacity() <= heap._slots)
            heap._freeSlots.reserve(2 * heap._slots + 1); // so that the destructor need not allocate
        _slot = heap._slots++;
    } else {
        _slot = heap._freeSlots.back();
        heap._freeSlots.pop_back();
    }
}

Handle::~Handle() {
    Access access(*_heap);
    // Overwriting the slot lets the engine collect the value; the number is given back while the
    // lock is still held.
    access.run([&](duk_context* thread) {
        duk_push_undefined(thread);
        hold(thread, -1);
    });
    _heap->_freeSlots.push_back(_slot);
}

void Handle::hold(duk_context* thread, duk_idx_t index) const {
    // Copied first, because a negative index would mean another value once the stash is pushed.
    duk_dup(thread, index);
    duk_push_heap_stash(thread);
    duk_swap_top(thread, -2);
    duk_put_prop_index(thread, -2, _slot);
    duk_pop(thread);
}

void Handle::push(duk_context* thread) const {
    duk_push_heap_stash(thread);
    duk_get_prop_index(thread, -1, _slot);
    duk_remove(thread, -2);
}

} // namespace qo::js
