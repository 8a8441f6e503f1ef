// The elements that make a prompt audible. They only queue.
#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// `<prompt>`. Its "cond", "count" and "timeout" are the business of the element around it.
class Prompt final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;

    /// Speaks the element's text and runs its children, in order.
    static void runContent(const ElementPtr& element, const ContextPtr& ec);

private:
    Pushed<PropertyLevels> _properties{_ec->properties};
};

/// `<say-as>`: while it lives, the speaker is given its attributes with every text.
class SayAs final : public Executer {
public:
    SayAs(ElementPtr node, ContextPtr ec);
    ~SayAs() override;
    bool execute() override;
};

/// `<value>`: speaks an expression.
class Value final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<audio>`: plays a file. Its content is not used.
class Audio final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// `<break>`: a pause.
class Break final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;

private:
    std::optional<unsigned> length() const;
};

} // namespace vek::vxml::impl::exec
