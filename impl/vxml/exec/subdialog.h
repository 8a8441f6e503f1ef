#pragma once

#include "impl/vxml/exec/form_item.h"

namespace vek::vxml::impl::exec {

/// `<subdialog>`: runs another dialog in a context of its own, a step for each of its own steps, and is filled with
/// what that dialog returns. One that ends without a `<return>` raises "noinput".
class SubDialog final : public FormItem {
public:
    SubDialog(ElementPtr node, ContextPtr ec);
    ~SubDialog() override;

    bool execute() override;

private:
    bool step();
    void start();
    boost::shared_ptr<VXML> fetch(const qo::URL& url) const;
    void takeResult();

    ContextPtr _subContext;
    ExecuterPtr _root;
};

} // namespace vek::vxml::impl::exec
