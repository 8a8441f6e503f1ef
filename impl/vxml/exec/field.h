#pragma once

#include "impl/vxml/exec/form_item.h"
#include "impl/vxml/exec/timing.h"

namespace vek::vxml::impl::exec {

/// `<field>`: collects keys until "#", the greatest length or a time-out. After an event it goes on only if a reprompt
/// was asked for.
class Field final : public FormItem {
public:
    Field(ElementPtr node, ContextPtr ec);

    bool execute() override;

private:
    void readLengths();
    bool step();
    bool checkInput();

    KeyWait _wait;
    std::string _value;
    int _minLength = 1;
    int _maxLength = 100;
};

} // namespace vek::vxml::impl::exec
