/*
 * Runs an element's content to its end within the caller's step. `runCountedContent` settles which
 * prompts are due and sends the children through `runNode`, which speaks text and leaves elements
 * to `runElement`.
 */
#include "impl/vxml/exec/content.h"

#include "impl/vxml/exec/factory.h"

#include <algorithm>

namespace vek::vxml::impl::exec {

bool runElement(const qo::String& parent, const ElementPtr& element, const ContextPtr& ec) {
    const ExecuterPtr executer = ExecuterFactory::create(parent, element, ec);
    while (executer && executer->execute()) {
    }
    return executer != nullptr;
}

void runNode(const qo::String& parent, const boost::shared_ptr<qo::xml::INode>& node, const ContextPtr& ec) {
    if (const auto element = boost::dynamic_pointer_cast<qo::xml::IElement>(node))
        runElement(parent, element, ec);
    else
        ec->playText(node->text());
}

qo::String runCountedContent(const ElementPtr& element, const ContextPtr& ec, const qo::String& counter) {
    const unsigned count = ec->countPrompt(counter);
    std::vector<ElementPtr> candidates = element->childElements("prompt", false);
    // Conditions are checked before the count, so `dueAtCount` chooses only among prompts that may
    // play.
    std::erase_if(candidates, [](const ElementPtr& prompt) { return !ExecuteContext::evalCond(true, prompt); });
    const std::vector<ElementPtr> due = dueAtCount(std::move(candidates), count);

    qo::String promptTimeout;
    for (const auto& child : element->children()) {
        const auto prompt = boost::dynamic_pointer_cast<qo::xml::IElement>(child);
        if (prompt && prompt->name() == "prompt") {
            // The comparison is by pointer, so two prompts with the same text are still told
            // apart.
            if (std::find(due.begin(), due.end(), prompt) == due.end())
                continue;
            // The last one wins: if the prompts played have the timeouts 5s, none and 3s, the
            // result is 3s.
            if (const qo::String timeout = prompt->attribute(Keywords::kTimeout); !timeout.empty())
                promptTimeout = timeout;
        }
        runNode(element->name(), child, ec);
    }
    return promptTimeout;
}

} // namespace vek::vxml::impl::exec
