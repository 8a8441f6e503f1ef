/*
 * Looks names up on two stacks of levels: for properties the innermost value hides the outer ones,
 * while for handlers the matches of all levels are gathered. A level must be pushed before
 * anything is set, added or popped.
 */
#include "impl/vxml/context/levels.h"

namespace vek::vxml::impl {

void PropertyLevels::pop() {
    QO_ASSERT(!_level.empty());
    _level.pop_back();
}

void PropertyLevels::set(const qo::String& name, const qo::String& value) {
    QO_ASSERT(!_level.empty());
    _level.back()[name] = value;
}

qo::String PropertyLevels::get(const qo::String& name) const {
    for (auto level = _level.rbegin(); level != _level.rend(); ++level) {
        // The name decides, not the value, so an empty value on an inner level still hides an
        // outer one.
        if (const auto property = level->find(name); property != level->end())
            return property->second;
    }
    return {};
}

void CatchLevels::pop() {
    QO_ASSERT(!_level.empty());
    _level.pop_back();
}

void CatchLevels::add(const qo::String& event, ElementPtr handler) {
    QO_ASSERT(!_level.empty());
    _level.back().push_back({event, std::move(handler)});
}

std::vector<ElementPtr> CatchLevels::handlersOf(const qo::String& event) const {
    std::vector<ElementPtr> handlers;
    for (auto level = _level.rbegin(); level != _level.rend(); ++level) {
        for (const CatchEntry& entry : *level) {
            if (entry.event.empty() || entry.event == event || refines(event, entry.event))
                handlers.push_back(entry.handler);
        }
    }
    return handlers;
}

// The added dot keeps "errors" from passing as a case of "error". An event does not refine itself,
// so `handlersOf` tests equality separately.
bool refines(const qo::String& event, const qo::String& general) {
    return event.str().starts_with(general.str() + '.');
}

} // namespace vek::vxml::impl
