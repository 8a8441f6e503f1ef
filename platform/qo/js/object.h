#pragma once

#include "platform/qo/js/heap.h"

namespace qo::js {

class Object final : public IObject {
public:
    /// Undefined until its handle is given a value to hold.
    explicit Object(Heap& heap) : _handle(heap) {}

    const Handle& handle() const { return _handle; }

    /// Replaces the prototype by a bare object, on which `remove` leaves the names that are to read as undefined.
    bool becomeScope();

    bool toBoolean() const override { return true; }
    double toNumber() const override;
    String toString() const override;

    TArray<String> names() const override;
    ValuePtr get(const String& name) const override;
    bool set(const String& name, const ValuePtr& value) override;
    bool setAttributes(const String& name, unsigned attributes) override;
    bool remove(const String& name) override;

private:
    Handle _handle;
};

} // namespace qo::js
