// The elements that declare and change variables and properties.
#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// `<var>`: defines a variable in the current scope.
class Var final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;

private:
    bool declaresParam(const qo::String& name) const;
};

/// `<assign>`: to the nearest variable of that name, which must exist, or to a property such as "a.b".
class Assign final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<clear>`: removes variables of the dialog, by default those of its items, and restarts their counters.
class Clear final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<script>`: runs its text in the current scope.
class Script final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<property>`: holds for the document, dialog or form item around it.
class Property final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<meta>`: says nothing to the interpreter.
class Meta final : public Executer {
public:
    using Executer::Executer;
    bool execute() override { return false; }
};

} // namespace vek::vxml::impl::exec
