#pragma once

#include "impl/vxml/exec/form_item.h"

namespace vek::vxml::impl::exec {

/// `<object>`: plays its prompts, asks the host for a service, and is filled with the answer. When nobody listens it
/// stays unfilled and the form goes on.
class Object final : public FormItem {
public:
    using FormItem::FormItem;
    bool execute() override;

private:
    bool step();
    bool awaitAnswer();

    bool _prepared = false;
    bool _posted = false;
    TArray<Parameter> _params;
};

} // namespace vek::vxml::impl::exec
