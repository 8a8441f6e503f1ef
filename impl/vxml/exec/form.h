#pragma once

#include "impl/vxml/exec/dialog.h"

namespace vek::vxml::impl::exec {

/// `<form>`: one pass over the items, running each whose "cond" holds and whose variable is undefined. Only a
/// `<goto nextitem>` moves back. An event that reaches the form ends it, once it has been handled.
class Form final : public Dialog {
public:
    Form(ElementPtr node, ContextPtr ec) : Dialog(std::move(node), std::move(ec)) {}

    bool execute() override;

private:
    bool step();
    bool selectItem();
    static bool isEligible(const ElementPtr& item);
    void gotoItem(const TrGotoNextItem& target);
    void enterItem(size_t index);

    size_t _itemIndex = 0; // the next to consider
    ExecuterPtr _itemExec;
};

/// The event for a jump to an item that is not there.
TrEvent itemNotFound(const TrGotoNextItem& target);

} // namespace vek::vxml::impl::exec
