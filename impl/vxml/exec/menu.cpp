#include "impl/vxml/exec/menu.h"

#include "impl/vxml/exec/content.h"

namespace vek::vxml::impl::exec {

namespace {

/// The `<choice>` that was taken.
class Choice final : public Executer {
public:
    using Executer::Executer;

    bool execute() override {
        runCountedContent(_node, _ec, formItemName(_node));
        followNext();
        raiseNamedEvent();
        return false;
    }
};

} // namespace

bool Menu::execute() {
    try {
        return handlePendingEvent() ? _ec->reprompt : holdingEvents([this] { return step(); });
    } catch (const TrGotoNextItem& target) {
        throw TrEvent(Keywords::kErrorBadFetch, "unexepted <goto nextitem> in <menu>", target.element);
    }
}

bool Menu::step() {
    init(Keywords::kInitMenu, "failed to initialize param");
    if (!_wait.needsPrompts(*_ec))
        return !matchChoice();
    _wait.begin(*_ec, runContent());
    return true;
}

qo::String Menu::runContent() {
    return runCountedContent(_node, _ec, ""); // no form item has the empty name
}

/// True when a choice has run.
bool Menu::matchChoice() {
    const char key = _wait.takeKey(session());
    if (key == 0) {
        if (_wait.expired(session()))
            raise(Keywords::kNoInput);
        return false;
    }
    for (const ElementPtr& choice : _ec->choices) {
        if (keyOf(choice).str().starts_with(key)) {
            Choice(choice, _ec).execute();
            return true;
        }
    }
    raise(Keywords::kNoMatch);
}

qo::String Menu::keyOf(const ElementPtr& choice) const {
    const qo::String dtmf = choice->attribute(Keywords::kDtmf);
    const qo::String expression = choice->attribute(Keywords::kDtmfExpr);
    return dtmf.empty() && !expression.empty() ? evaluateText(expression) : dtmf;
}

bool ChoiceInit::execute() {
    _ec->choices.push_back(_node);
    return false;
}

} // namespace vek::vxml::impl::exec
