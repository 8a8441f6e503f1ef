#include "impl/vxml/exec/field.h"

#include <algorithm>

namespace vek::vxml::impl::exec {

namespace {

constexpr char kTermChar = '#';

} // namespace

Field::Field(ElementPtr node, ContextPtr ec) : FormItem(std::move(node), std::move(ec)) {
    readLengths();
    _minLength = std::max(_minLength, 1);
    _maxLength = std::max(_maxLength, _minLength);
}

/// From a type such as "digits?minlength=2;maxlength=4".
void Field::readLengths() {
    const auto pieces = attribute(Keywords::kType).tokenise("?;", true, false);
    if (pieces.empty() || pieces.front() != "digits")
        return;
    for (const qo::String& piece : pieces) {
        const auto setting = piece.tokenise("=", true, false);
        if (setting.size() == 2 && setting[0] == "minlength")
            _minLength = setting[1].toInteger();
        else if (setting.size() == 2 && setting[0] == "maxlength")
            _maxLength = setting[1].toInteger();
    }
}

bool Field::execute() {
    return handlePendingEvent() ? _ec->reprompt : holdingEvents([this] { return step(); });
}

bool Field::step() {
    init();
    if (_wait.needsPrompts(*_ec)) {
        _wait.begin(*_ec, runContent());
        _value.clear();
        return true;
    }
    if (!checkInput())
        return true;
    filled();
    return false;
}

/// True when the input is complete and stored.
bool Field::checkInput() {
    const char key = _wait.takeKey(session());
    if (key != 0 && key != kTermChar)
        _value += key;
    const bool ended = key == 0 ? _wait.expired(session()) : key == kTermChar || std::ssize(_value) >= _maxLength;
    if (!ended)
        return false;

    if (_value.empty())
        raise(Keywords::kNoInput);
    if (std::ssize(_value) < _minLength)
        raise(Keywords::kNoMatch);
    setVariable(qo::js::IString::New(_value));
    return true;
}

} // namespace vek::vxml::impl::exec
