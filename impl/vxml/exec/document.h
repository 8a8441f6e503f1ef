#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// `<vxml>`: runs the document's declarations, then one dialog after another. It ends with a dialog that leads nowhere,
/// with `<exit>` or `<disconnect>`, and with any event that reaches it.
class Document final : public Container {
public:
    Document(ElementPtr node, ContextPtr ec) : Container(std::move(node), std::move(ec), Keywords::kDocument) {}

    bool execute() override;

private:
    bool step();
    void init();
    void selectDialog(const TrGotoNext& target);
    bool leaveDialog();
    void hangUp();

    ExecuterPtr _dialogExec;
};

} // namespace vek::vxml::impl::exec
