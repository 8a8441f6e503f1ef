// Running what an element holds, within one step.
#pragma once

#include "impl/vxml/context/execute_context.h"

namespace vek::vxml::impl::exec {

/// Runs `element` to its end, as a child of `parent`. False when the factory has no executer for it there.
bool runElement(const qo::String& parent, const ElementPtr& element, const ContextPtr& ec);

/// Speaks a text node, or runs an element as a child of `parent`.
void runNode(const qo::String& parent, const boost::shared_ptr<qo::xml::INode>& node, const ContextPtr& ec);

/// Runs the children in order, but of the prompts only those whose "cond" holds and that are due by the prompt counter
/// `counter`, which grows. Returns the "timeout" attribute of the last prompt played that has one.
qo::String runCountedContent(const ElementPtr& element, const ContextPtr& ec, const qo::String& counter);

} // namespace vek::vxml::impl::exec
