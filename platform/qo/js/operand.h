#pragma once

#include "platform/qo/js/heap.h"

namespace qo::js {

/// A value on its way into a heap. The constructor does all that allocates, may throw or locks another heap, so that
/// `push` can stand in the body of `Access::run`.
class Operand {
public:
    Operand(ValuePtr value, Heap& destination);

    void push(duk_context* thread) const;

private:
    enum class Kind { Undefined, Null, Boolean, Number, Text, Function, Object, CopiedObject, Uncopyable };

    void copyFrom(const Handle& foreign);

    ValuePtr _value;
    Kind _kind = Kind::Undefined;
    double _number = 0; // also a Boolean, or the number of a function
    std::string _text;  // also a copied object, as JSON
    const Handle* _handle = nullptr;
};

} // namespace qo::js
