#pragma once

#include "impl/vxml/context/execute_context.h"

namespace vek::vxml::impl::exec {

/// Runs the handler for an event of `element`, and then those for the events that handlers raise, up to the session's
/// `maxDepth` of them. Other transitions pass through.
///
/// An event without a handler is no failure: "noinput", "nomatch" and "help" ask for a reprompt, and the rest go to the
/// host.
void handleEvent(TrEvent event, const ElementPtr& element, const ContextPtr& ec);

} // namespace vek::vxml::impl::exec
