// The elements that decide or leave.
#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// `<if>`: runs the first branch whose condition holds, in a scope of its own.
class If final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;

private:
    Pushed<ScopeChain> _scope{_ec->scopes, Keywords::kAnonymous, _node};
};

/// `<goto>`: to a form item, a dialog or a document.
class Goto final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<throw>`: raises an event.
class Throw final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<exit>`: ends the session, perhaps with a value for the host.
class Exit final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<return>`: ends a subdialog, with variables or an event for its caller.
class Return final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<disconnect>`: hangs up.
class Disconnect final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<reprompt>`: keeps the field or menu whose handler runs, and has it play its prompts again.
class Reprompt final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

} // namespace vek::vxml::impl::exec
