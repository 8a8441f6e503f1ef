#pragma once

#include <duktape.h>

namespace qo::js {

/// Pushes a script function that calls the heap's host function of that number.
void pushHostFunction(duk_context* thread, unsigned number);

} // namespace qo::js
