#pragma once

#include "impl/vxml/exec/form_item.h"

namespace vek::vxml::impl::exec {

/// `<record>`: plays its prompts, has the record queue make one recording, and is filled with its URL.
class Record final : public FormItem {
public:
    using FormItem::FormItem;
    ~Record() override;

    bool execute() override;

private:
    bool step();
    void start();
    bool finish();
    void setShadowVariable();

    unsigned _maxTime = 60000;
    bool _prompted = false;
    bool _recordingQueued = false;
    qo::URL _url;
};

} // namespace vek::vxml::impl::exec
