/*
 * Turns what a document has to report into records that can wait in a queue, and later into calls
 * on the host's listener. Each `New` copies its arguments into a record, so the record no longer
 * needs the objects they came from. `deliver` then makes one listener call, and records whose call
 * has no answer return null. `CallbackQueue` hands records over in the order they were pushed. It
 * locks only around its list and never calls `deliver` itself, so its mutex is not held by `pop`
 * while a listener runs.
 */
#include "impl/vxml/context/callbacks.h"

template class vek::TArray<vek::vxml::Parameter>;
template class vek::TArray<boost::shared_ptr<qo::js::IFunction>>;

namespace vek::vxml::impl::callback {

RecordPtr Object::New(const qo::String& classid, const TArray<Parameter>& params) {
    const auto record = boost::make_shared<Object>();
    record->classid = classid;
    record->params = params;
    return record;
}

qo::js::ValuePtr Object::deliver(IListener& listener) const {
    return listener.onObject(classid, params);
}

RecordPtr Disconnect::New() {
    return boost::make_shared<Disconnect>();
}

qo::js::ValuePtr Disconnect::deliver(IListener& listener) const {
    listener.onDisconnect();
    return nullptr;
}

RecordPtr UnhandledEvent::New(const TrEvent& unhandled) {
    const auto record = boost::make_shared<UnhandledEvent>();
    record->event = unhandled.event;
    record->message = unhandled.message;
    // Only the name is kept, not the element; an event without an element gets an empty string.
    record->element = unhandled.element ? unhandled.element->name() : qo::String();
    return record;
}

qo::js::ValuePtr UnhandledEvent::deliver(IListener& listener) const {
    listener.onUnhandledEvent(event, message, element);
    return nullptr;
}

RecordPtr Log::New(const qo::String& label, const qo::String& text) {
    const auto record = boost::make_shared<Log>();
    record->label = label;
    record->text = text;
    return record;
}

qo::js::ValuePtr Log::deliver(IListener& listener) const {
    listener.onLog(label, text);
    return nullptr;
}

RecordPtr DocumentSwitch::New(const qo::String& from, const qo::String& to) {
    const auto record = boost::make_shared<DocumentSwitch>();
    record->from = from;
    record->to = to;
    return record;
}

qo::js::ValuePtr DocumentSwitch::deliver(IListener& listener) const {
    listener.onDocumentSwitch(from, to);
    return nullptr;
}

void CallbackQueue::push(RecordPtr record) {
    const qo::sys::ScopedLock lock(_mutex);
    _records.push_back(std::move(record));
}

RecordPtr CallbackQueue::pop() {
    const qo::sys::ScopedLock lock(_mutex);
    if (_records.empty())
        return nullptr;
    // Moved out first, because `pop_front` destroys the slot.
    RecordPtr oldest = std::move(_records.front());
    _records.pop_front();
    return oldest;
}

} // namespace vek::vxml::impl::callback
