/*
 * Lets scripts call C++ functions through a script function that carries only a number, by which
 * the heap finds the IFunction. Arguments leave the engine's stack through Access::value, and the
 * result returns through an Operand. tryCall turns C++ exceptions into an error value on the
 * stack, and callHost throws that value only after tryCall has returned and its C++ objects are
 * destroyed.
 */
#include "platform/qo/js/host_function.h"

#include "platform/qo/js/operand.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <stdexcept>

namespace qo::js {
namespace {

constexpr const char* kFunctionNumber = DUK_HIDDEN_SYMBOL("function");

// An empty _body throws std::bad_function_call when called, which tryCall hands to the script as
// an error.
class CallableFunction final : public IFunction {
public:
    CallableFunction(String name, std::function<ValuePtr(const Arguments&)> body)
        : _name(std::move(name)), _body(std::move(body)) {}

    String name() const override { return _name; }
    ValuePtr call(const Arguments& arguments) override { return _body(arguments); }

private:
    String _name;
    std::function<ValuePtr(const Arguments&)> _body;
};

/// Calls the function with all that is on the stack.
ValuePtr callWithStack(Access& access, const boost::shared_ptr<IFunction>& function) {
    // A script can still hold its function after Heap::dropFunctions has put a null in this place.
    if (!function)
        throw std::runtime_error("the host function is gone");
    Arguments arguments(duk_get_top(access.thread()));
    for (size_t index = 0; index < arguments.size(); ++index) {
        arguments[index] = access.value(function.get(), static_cast<duk_idx_t>(index));
        if (!arguments[index])
            throw std::bad_alloc();
    }
    return function->call(arguments);
}

// If there is no room even for the error object, the engine's own error is left on the stack
// instead.
void pushError(Access& access, const char* message) {
    access.run(
        [&](duk_context* thread) { duk_push_error_object_raw(thread, DUK_ERR_ERROR, nullptr, 0, "%s", message); });
}

/// Replaces the placeholder on top of the arguments by the function's result, or by an error.
bool tryCall(duk_context* thread, unsigned number) noexcept {
    Heap& heap = Heap::of(thread);
    Access access(heap, thread);
    // The Access has counted the placeholder in its height, so the one value pushed later takes
    // its place and outlives the Access. With two arguments the height is 3, falls to 2 here, and
    // is 3 again with the result.
    duk_pop(thread);

    bool succeeded = false;
    try {
        const Operand result(callWithStack(access, heap.function(number)), heap);
        succeeded = access.run([&](duk_context* sameThread) { result.push(sameThread); });
    } catch (const std::exception& failure) {
        pushError(access, failure.what());
    } catch (...) {
        pushError(access, "the host function failed");
    }
    return succeeded;
}

// Must own nothing that needs a destructor, because duk_throw leaves by longjmp. The number it
// leaves above the arguments is the placeholder that tryCall expects.
duk_ret_t callHost(duk_context* thread) {
    duk_push_current_function(thread);
    duk_get_prop_string(thread, -1, kFunctionNumber);
    duk_remove(thread, -2);
    return tryCall(thread, duk_get_uint(thread, -1)) ? 1 : duk_throw(thread);
}

} // namespace

void pushHostFunction(duk_context* thread, unsigned number) {
    duk_push_c_function(thread, callHost, DUK_VARARGS);
    duk_push_uint(thread, number);
    duk_put_prop_string(thread, -2, kFunctionNumber);
}

boost::shared_ptr<IFunction> IFunction::New(const String& name, std::function<ValuePtr(const Arguments&)> body) {
    return boost::make_shared<CallableFunction>(name, std::move(body));
}

bool IFunction::toBoolean() const {
    return true;
}

double IFunction::toNumber() const {
    return NAN;
}

String IFunction::toString() const {
    return "function " + name() + "() { [native code] }";
}

} // namespace qo::js
