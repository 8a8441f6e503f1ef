#include "impl/vxml/exec/object.h"

namespace vek::vxml::impl::exec {

using Request = OrlemContext::ObjectRequest;

bool Object::execute() {
    return !handlePendingEvent() && holdingEvents([this] { return step(); });
}

bool Object::step() {
    init();
    if (!_prepared) {
        runContent();
        collectParams(_params);
        _prepared = true;
        return true;
    }
    if (!_posted) {
        session().callbacks->push(callback::Object::New(attribute(Keywords::kClassId), _params));
        session().objectRequest = Request::Waiting;
        _posted = true;
        return true;
    }
    return awaitAnswer();
}

bool Object::awaitAnswer() {
    if (session().objectRequest == Request::Waiting) // another thread is still inside the listener
        return true;
    if (std::exchange(session().objectRequest, Request::None) == Request::None)
        return false;

    const qo::js::ValuePtr answer = std::exchange(session().objectResult, nullptr);
    if (!answer)
        raise(Keywords::kErrorUnsupportedObjectName);
    setVariable(answer);
    filled();
    return false;
}

} // namespace vek::vxml::impl::exec
