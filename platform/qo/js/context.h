#pragma once

#include "platform/qo/js/object.h"

namespace qo::js {

class Context final : public IContext {
public:
    explicit Context(Heap& heap);
    ~Context() override;

    /// Takes the heap's first thread and global object, or makes new ones. False when the heap is full.
    bool open(bool first);

    /// The one that this thread entered last, or null.
    static Context* entered();

    Heap& heap() const { return _threadHandle.heap(); }
    duk_context* thread() const { return _thread; }

    /// Outermost first, beginning with the global object.
    const std::vector<boost::shared_ptr<Object>>& chain() const { return _chain; }

    /// The function that the global object had as `eval` when it was made.
    const Handle& builtInEval() const { return _builtInEval; }

    boost::shared_ptr<IObject> global() override { return _chain.front(); }
    void enter() override;
    void leave() override;
    bool pushScope(const boost::shared_ptr<IObject>& scope) override;
    void popScope() override;

private:
    Handle _threadHandle;
    duk_context* _thread = nullptr;
    std::vector<boost::shared_ptr<Object>> _chain;
    Handle _builtInEval;
};

} // namespace qo::js
