#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// Declares an item's variable, and adds the item to the form that is being initialised.
class FormItemInit final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;
};

/// The base of a form's items. Their prompts are not waited for here: the `Application` gives no step while they play.
class FormItem : public Container {
public:
    FormItem(ElementPtr node, ContextPtr ec) : Container(std::move(node), std::move(ec), Keywords::kAnonymous) {}

protected:
    /// Once: sets the item's properties.
    void init();

    /// Plays the next round of prompts, and returns the time-out that they ask for, if any.
    qo::String runContent();

    void setVariable(const qo::js::ValuePtr& value);

    /// Runs the item's first `<filled>`, or else the form's.
    void filled();

    /// Appends the values of the `<param>` children.
    void collectParams(TArray<Parameter>& params) const;
};

/// `<block>`: runs all its content in one step. An event ends it, and is handled at once.
class Block final : public FormItem {
public:
    using FormItem::FormItem;
    bool execute() override;
};

} // namespace vek::vxml::impl::exec
