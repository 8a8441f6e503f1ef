// What a document has to tell its host waits here until the session lock has been let go.
#pragma once

#include "impl/vxml/context/transitions.h"

#include <qo/sys.h>
#include <vek/vxml.h>

#include <list>

namespace vek::vxml::impl::callback {

struct Record : IBase {
    /// Returns the listener's answer, which only an `Object` gets.
    virtual qo::js::ValuePtr deliver(IListener& listener) const = 0;
};

using RecordPtr = boost::shared_ptr<Record>;

struct Object final : Record {
    static RecordPtr New(const qo::String& classid, const TArray<Parameter>& params);
    qo::js::ValuePtr deliver(IListener& listener) const override;

    qo::String classid;
    TArray<Parameter> params;
};

struct Disconnect final : Record {
    static RecordPtr New();
    qo::js::ValuePtr deliver(IListener& listener) const override;
};

struct UnhandledEvent final : Record {
    static RecordPtr New(const TrEvent& unhandled);
    qo::js::ValuePtr deliver(IListener& listener) const override;

    qo::String event;
    qo::String message;
    qo::String element;
};

struct Log final : Record {
    static RecordPtr New(const qo::String& label, const qo::String& text);
    qo::js::ValuePtr deliver(IListener& listener) const override;

    qo::String label;
    qo::String text;
};

struct DocumentSwitch final : Record {
    static RecordPtr New(const qo::String& from, const qo::String& to);
    qo::js::ValuePtr deliver(IListener& listener) const override;

    qo::String from;
    qo::String to;
};

/// Any thread may use it.
class CallbackQueue {
public:
    void push(RecordPtr record);

    /// The oldest record; null when there is none.
    RecordPtr pop();

private:
    mutable qo::sys::Mutex _mutex;
    std::list<RecordPtr> _records;
};

} // namespace vek::vxml::impl::callback
