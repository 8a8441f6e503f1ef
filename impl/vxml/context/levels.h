// Properties and handlers apply to the element that holds them and to all inside it, so each lives on a stack.
#pragma once

#include "impl/vxml/context/transitions.h"

#include <map>

namespace vek::vxml::impl {

struct NoCaseLess {
    bool operator()(const qo::String& a, const qo::String& b) const { return a.compare(b, true) < 0; }
};

class PropertyLevels {
public:
    void push() { _level.emplace_back(); }
    void pop();

    /// On the top level.
    void set(const qo::String& name, const qo::String& value);
    /// From the topmost level that has the name; empty when none has.
    qo::String get(const qo::String& name) const;

private:
    std::vector<std::map<qo::String, qo::String, NoCaseLess>> _level;
};

struct CatchEntry {
    qo::String event; ///< Empty for every event.
    ElementPtr handler;
};

class CatchLevels {
public:
    void push() { _level.emplace_back(); }
    void pop();

    /// To the top level.
    void add(const qo::String& event, ElementPtr handler);
    /// The handlers whose names cover `event`: the top level's first, and within a level in the order added.
    std::vector<ElementPtr> handlersOf(const qo::String& event) const;

private:
    std::vector<std::vector<CatchEntry>> _level;
};

/// Whether `event` is a special case of `general`, as "error.badfetch" is of "error".
bool refines(const qo::String& event, const qo::String& general);

/// Holds a scope or a level on its stack while it lives.
template <class Stack>
class Pushed {
public:
    template <class... Argument>
    explicit Pushed(Stack& stack, const Argument&... arguments) : _stack(stack) {
        stack.push(arguments...);
    }
    ~Pushed() { _stack.pop(); }
    Pushed(const Pushed&) = delete;
    Pushed& operator=(const Pushed&) = delete;

private:
    Stack& _stack;
};

} // namespace vek::vxml::impl
