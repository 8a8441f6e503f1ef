#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// What `<form>` and `<menu>` share. The context's counters, items and choices are those of the one that is alive.
class Dialog : public Container {
public:
    ~Dialog() override;

protected:
    Dialog(ElementPtr node, ContextPtr ec);

    /// Once: defines a calling subdialog's parameters, then runs the children that declare something. `ownParent` is
    /// the factory's name for the children that only this kind of dialog has.
    void init(const char* ownParent, const char* paramRefusal);

private:
    void resetCounters();
};

} // namespace vek::vxml::impl::exec
