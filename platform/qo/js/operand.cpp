/*
 * Sorts a C++ value into a kind that can be pushed without allocating C++ memory, then pushes it
 * as exactly one engine value. Objects of the destination heap go by handle, those of other heaps
 * as a JSON copy, and host functions by their number in the destination. The conversion runs
 * outside the engine, the push inside Access::run.
 */
#include "platform/qo/js/operand.h"

#include "platform/qo/js/engine_text.h"
#include "platform/qo/js/host_function.h"
#include "platform/qo/js/object.h"

namespace qo::js {
namespace {

template <class Type>
bool is(const ValuePtr& value) {
    return dynamic_cast<const Type*>(value.get()) != nullptr;
}

} // namespace

Operand::Operand(ValuePtr value, Heap& destination) : _value(std::move(value)) {
    // A null pointer passes as undefined, the default kind.
    if (!_value || is<IUndefined>(_value))
        return;

    if (const auto* object = dynamic_cast<const Object*>(_value.get())) {
        _kind = Kind::Object;
        // The pointer stays valid because _value shares ownership of the object.
        _handle = &object->handle();
        if (&_handle->heap() != &destination)
            copyFrom(*_handle);
    } else if (const auto function = boost::dynamic_pointer_cast<IFunction>(_value)) {
        _kind = Kind::Function;
        // A double holds every unsigned number exactly, so the cast back in push loses nothing.
        _number = destination.addFunction(function);
    } else if (is<INull>(_value)) {
        _kind = Kind::Null;
    } else if (is<IBoolean>(_value) || is<INumber>(_value)) {
        _kind = is<IBoolean>(_value) ? Kind::Boolean : Kind::Number;
        _number = _value->toNumber();
    } else {
        _kind = Kind::Text;
        _text = toEngineText(_value->toString());
    }
}

void Operand::copyFrom(const Handle& foreign) {
    Access access(foreign.heap());
    const char* json = nullptr;
    access.run([&](duk_context* thread) {
        foreign.push(thread);
        // The result points into the string on the foreign stack, so it is copied below while the
        // Access still keeps it there. It stays null when encoding fails, as for a cycle, or
        // yields nothing, as for a function.
        json = duk_json_encode(thread, -1);
    });
    _kind = json ? Kind::CopiedObject : Kind::Uncopyable;
    if (json)
        _text = json;
}

void Operand::push(duk_context* thread) const {
    switch (_kind) {
    case Kind::Undefined:
        return duk_push_undefined(thread);
    case Kind::Null:
        return duk_push_null(thread);
    case Kind::Boolean:
        return duk_push_boolean(thread, _number != 0);
    case Kind::Number:
        return duk_push_number(thread, _number);
    case Kind::Text:
        return pushText(thread, _text);
    case Kind::Function:
        return pushHostFunction(thread, static_cast<unsigned>(_number));
    case Kind::Object:
        return _handle->push(thread);
    case Kind::CopiedObject:
        pushText(thread, _text);
        // Turns the text into the object in place, so the stack still grows by one.
        return duk_json_decode(thread, -1);
    case Kind::Uncopyable:
        // Raised only here, where Access::run can catch it.
        duk_error_raw(thread, DUK_ERR_TYPE_ERROR, nullptr, 0, "an object of another heap cannot be copied");
    }
}

} // namespace qo::js
