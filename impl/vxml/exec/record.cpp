#include "impl/vxml/exec/record.h"

#include "impl/vxml/exec/timing.h"

#include <algorithm>

namespace vek::vxml::impl::exec {

namespace {

constexpr unsigned kLeastMaxTime = 1000;

} // namespace

Record::~Record() {
    session().recordQueue.reset();
}

bool Record::execute() {
    return !handlePendingEvent() && holdingEvents([this] { return step(); });
}

bool Record::step() {
    init();
    if (!_prompted) {
        runContent();
        _prompted = true;
        return true;
    }
    start();
    if (!finish())
        return true;
    filled();
    return false;
}

void Record::start() {
    if (std::exchange(_recordingQueued, true))
        return;
    if (const qo::String maxTime = attribute(Keywords::kMaxTime); !maxTime.empty())
        _maxTime = std::max(parseTime(maxTime), kLeastMaxTime);
    _url = _ec->queueRecording(_maxTime, attribute(Keywords::kDtmfTerm).compare("true", true) == 0);
}

/// True when the recording is over and its variables are set.
bool Record::finish() {
    if (!session().recordQueue.empty())
        return false;
    if (!session().recordQueue.hasFinished())
        raise(Keywords::kErrorNoResource, "failed to create recording '" + _url.toString(false) + "'");
    setVariable(qo::js::IString::New(_url.toString(false)));
    setShadowVariable();
    return true;
}

void Record::setShadowVariable() {
    constexpr const char* kRefusal = "failed to access shadow var";
    const RecordQueue& queue = session().recordQueue;
    const ObjectPtr shadow = qo::js::IObject::New();
    set(shadow, "duration", qo::js::INumber::New(queue.lastDuration()), kRefusal);
    set(shadow, "maxtime", qo::js::INumber::New(_maxTime), kRefusal);
    set(shadow, "size", qo::js::INumber::New(static_cast<uint32_t>(queue.lastSize())), kRefusal);
    if (queue.lastTermChar() != 0)
        set(shadow, "termchar", qo::js::IString::New(std::string(1, queue.lastTermChar())), kRefusal);
    set(dialogScope(), formItemName(_node) + "$", shadow, kRefusal);
}

} // namespace vek::vxml::impl::exec
