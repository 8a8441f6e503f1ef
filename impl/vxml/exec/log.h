#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// `<log>`: tells the host a label and a text. It never raises an event.
class Log final : public Executer {
public:
    using Executer::Executer;
    bool execute() override;

private:
    qo::String label() const;
    qo::String text() const;
    qo::String evaluateOr(const qo::String& expression, const qo::String& fallback) const;
};

} // namespace vek::vxml::impl::exec
