/*
 * Sets up and clears what a form or menu keeps in the shared context. The counters are reset at
 * both ends, but the parameters only at the end, because `init` still has to read them.
 */
#include "impl/vxml/exec/dialog.h"

#include "impl/vxml/exec/content.h"

namespace vek::vxml::impl::exec {

Dialog::Dialog(ElementPtr node, ContextPtr ec) : Container(std::move(node), std::move(ec), Keywords::kDialog) {
    resetCounters();
}

Dialog::~Dialog() {
    resetCounters();
    _ec->params.clear();
    _ec->formItems.clear();
    _ec->choices.clear();
}

void Dialog::init(const char* ownParent, const char* paramRefusal) {
    if (!firstStep())
        return;
    for (const Parameter& param : _ec->params) {
        if (param.value)
            set(dialogScope(), param.name, param.value, paramRefusal);
    }
    for (const ElementPtr& child : _node->childElements()) {
        // A child for which neither parent name yields an executer is passed over here.
        if (!runElement(Keywords::kInitDialog, child, _ec))
            runElement(ownParent, child, _ec);
    }
}

void Dialog::resetCounters() {
    _ec->promptCounts.clear();
    _ec->eventCounts.clear();
}

} // namespace vek::vxml::impl::exec
