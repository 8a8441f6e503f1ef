// Which handler takes an event (VoiceXML 2.0, 5.2.2 and 5.2.4).
#include "impl/vxml/context/execute_context.h"

#include <algorithm>

namespace vek::vxml::impl {
namespace {

bool isShorthandHandler(const qo::String& tag) {
    return tag == Keywords::kNoInput || tag == Keywords::kNoMatch || tag == Keywords::kError || tag == Keywords::kHelp;
}

// A missing or empty "count" means 1. A count of 0 would never be chosen, as `dueAtCount` starts
// its search at 1.
unsigned countOf(const ElementPtr& element) {
    const qo::String count = element->attribute(Keywords::kCount);
    return count.empty() ? 1 : count.toUnsigned();
}

} // namespace

void ExecuteContext::registerCatches(const ElementPtr& element) {
    if (!element)
        return;
    for (const ElementPtr& child : element->childElements()) {
        if (isShorthandHandler(child->name())) {
            catches.add(child->name(), child);
        } else if (child->name() == "catch") {
            // A "catch" that names several events gets one entry for each, all with the same
            // handler. Without names it is stored under the empty event, which `handlersOf`
            // matches to everything.
            const auto events = child->attribute(Keywords::kEvent).tokenise(" ", true, false);
            if (events.empty())
                catches.add("", child);
            for (const qo::String& event : events)
                catches.add(event, child);
        }
    }
}

// Raising an event also bumps the more general names already counted. After "error.badfetch"
// twice, a first "error" starts from 2 and returns 3; another "error.badfetch" then returns 3 and
// lifts "error" to 4.
unsigned ExecuteContext::countEvent(const qo::String& key, const TrEvent& event) {
    Counts& counts = eventCounts[key];
    const auto [own, isNew] = counts.try_emplace(event.event, 0);
    for (auto& [name, count] : counts) {
        if (isNew && refines(name, event.event))
            own->second += count;
        else if (refines(event.event, name))
            ++count;
    }
    return ++own->second;
}

// Conditions are evaluated before counts are compared, so even a handler that is not due can raise
// "error.semantic" here. The count outranks nesting: on the second event an outer handler with
// count 2 beats an inner one with count 1. Among equals the innermost, earliest one wins, since
// the order of `handlersOf` is kept.
ElementPtr ExecuteContext::selectCatch(const TrEvent& event, const ElementPtr& element, unsigned count) const {
    std::vector<ElementPtr> candidates;
    for (const ElementPtr& handler : catches.handlersOf(event.event)) {
        const qo::String cond = handler->attribute(Keywords::kCond);
        if (cond.empty() || evaluate(cond, element)->toBoolean())
            candidates.push_back(handler);
    }
    const auto due = dueAtCount(std::move(candidates), count);
    return due.empty() ? nullptr : due.front();
}

// With counts 1, 3, 3 and 5, a `count` of 4 keeps both 3s and a `count` of 2 keeps the 1. With
// counts 2 and 3, a `count` of 1 leaves nothing.
std::vector<ElementPtr> dueAtCount(std::vector<ElementPtr> candidates, unsigned count) {
    unsigned best = 1;
    for (const ElementPtr& candidate : candidates) {
        if (countOf(candidate) <= count)
            best = std::max(best, countOf(candidate));
    }
    std::erase_if(candidates, [&](const ElementPtr& candidate) { return countOf(candidate) != best; });
    return candidates;
}

} // namespace vek::vxml::impl
