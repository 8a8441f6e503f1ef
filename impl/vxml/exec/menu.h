#pragma once

#include "impl/vxml/exec/dialog.h"
#include "impl/vxml/exec/timing.h"

namespace vek::vxml::impl::exec {

/// `<menu>`: plays its prompts and runs the first choice that takes the caller's key. After an event it goes on only
/// if a reprompt was asked for.
class Menu final : public Dialog {
public:
    Menu(ElementPtr node, ContextPtr ec) : Dialog(std::move(node), std::move(ec)) {}

    bool execute() override;

private:
    bool step();
    qo::String runContent();
    bool matchChoice();
    qo::String keyOf(const ElementPtr& choice) const;

    KeyWait _wait;
};

/// Adds a `<choice>` to the menu that is being initialised.
class ChoiceInit final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

} // namespace vek::vxml::impl::exec
