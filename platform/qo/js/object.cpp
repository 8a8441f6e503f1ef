/*
 * Implements script objects as C++ values, each a handle to an object inside a heap. An operation
 * converts its names and operands first, then pushes the object and works on it inside
 * Access::run, so that an engine error is reported and comes back as false, null, NaN or an empty
 * string. Objects turned into scopes also remember removed names on a prototype of their own,
 * which remove fills and set consults.
 */
#include "platform/qo/js/object.h"

#include "platform/qo/js/context.h"
#include "platform/qo/js/engine_text.h"
#include "platform/qo/js/operand.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace qo::js {
namespace {

// Leads from a scope to its own prototype; having this property is also what marks an object as a
// scope.
constexpr const char* kRemovedNames = DUK_HIDDEN_SYMBOL("removed");

/// The heap of the objects that a thread makes outside any context. It lasts as long as they do.
boost::shared_ptr<Heap> hostHeap() {
    // Weak, so that the heap goes with the last handle on it, and a later object starts a new one.
    thread_local boost::weak_ptr<Heap> current;
    auto heap = current.lock();
    if (!heap)
        current = heap = boost::make_shared<Heap>();
    return heap;
}

// Hidden means that the object has the property itself, but it is not enumerable.
enum class Presence { Absent, Hidden, Enumerable };

// These work on the object at the top of the stack, and leave it there.

Presence presenceOf(duk_context* thread, const std::string& key) {
    pushText(thread, key);
    // Replaces the key by the descriptor, or by undefined when the object itself lacks the
    // property. Inherited names count as absent, and no getter runs.
    duk_get_prop_desc(thread, -2, 0);
    Presence presence = Presence::Absent;
    if (!duk_is_undefined(thread, -1)) {
        duk_get_prop_literal(thread, -1, "enumerable");
        presence = duk_get_boolean(thread, -1) ? Presence::Enumerable : Presence::Hidden;
        duk_pop(thread);
    }
    duk_pop(thread);
    return presence;
}

// Gives no value, so an existing property keeps its own. A missing one would be created, which is
// why callers look for it first.
void changeAttributes(duk_context* thread, const std::string& key, duk_uint_t flags) {
    pushText(thread, key);
    duk_def_prop(thread, -2, flags);
}

void noteRemovedName(duk_context* thread, const std::string& key) {
    // On an object that is no scope this only pushes undefined, which is popped below.
    if (duk_get_prop_string(thread, -1, kRemovedNames)) {
        pushText(thread, key);
        duk_push_undefined(thread);
        // Writable, or the engine would refuse a later assignment of the same name on the scope;
        // not enumerable, so that loops over the scope do not list it.
        duk_def_prop(thread, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_ATTR_WC);
    }
    duk_pop(thread);
}

} // namespace

boost::shared_ptr<IObject> IObject::New() {
    const Context* context = Context::entered();
    const auto heap = context ? context->heap().shared_from_this() : hostHeap();
    auto object = boost::make_shared<Object>(*heap);

    // In a full heap the handle stays undefined, and every operation on it fails.
    Access(*heap, context ? context->thread() : nullptr).run([&](duk_context* thread) {
        duk_push_object(thread);
        object->handle().hold(thread, -1);
    });
    return object;
}

// The same bare object becomes both the hidden property and the prototype, so names noted through
// the one are found through the other. As it inherits nothing, names such as toString are no
// longer answered by Object.prototype.
bool Object::becomeScope() {
    return Access(_handle.heap()).run(this, [&](duk_context* thread) {
        _handle.push(thread);
        duk_push_bare_object(thread);
        duk_dup_top(thread);
        duk_put_prop_string(thread, -3, kRemovedNames);
        duk_set_prototype(thread, -2);
    });
}

double Object::toNumber() const {
    double number = NAN;
    // Conversion may run the script's valueOf or toString; if that throws, the assignment is
    // skipped and NaN remains.
    Access(_handle.heap()).run(this, [&](duk_context* thread) {
        _handle.push(thread);
        number = duk_to_number(thread, -1);
    });
    return number;
}

String Object::toString() const {
    Access access(_handle.heap());
    const bool converted = access.run(this, [&](duk_context* thread) {
        _handle.push(thread);
        duk_to_string(thread, -1);
    });
    return converted ? access.text() : String();
}

TArray<String> Object::names() const {
    Access access(_handle.heap());
    const bool listed = access.run(this, [&](duk_context* thread) {
        _handle.push(thread);
        duk_enum(thread, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
    });

    TArray<String> names;
    bool more = listed;
    // The enumerator stays on the stack, with one value above it after each run: the next name, or
    // undefined at the end. That value is popped before the next step. The names are stored
    // between runs because storing them allocates. A failure ends the loop with the names found so
    // far.
    while (more && access.run(this, [&](duk_context* thread) { more = duk_next(thread, -1, false); })) {
        if (more)
            names.push_back(access.text());
        duk_pop(access.thread());
    }
    return names;
}

ValuePtr Object::get(const String& name) const {
    const std::string key = toEngineText(name);
    Access access(_handle.heap());
    const bool read = access.run(this, [&](duk_context* thread) {
        _handle.push(thread);
        duk_get_prop_lstring(thread, -1, key.data(), key.size());
    });
    // A missing property gives an undefined value; null means that reading failed, for instance in
    // a getter.
    return read ? access.value(this) : nullptr;
}

bool Object::set(const String& name, const ValuePtr& value) {
    const std::string key = toEngineText(name);
    // Made before the Access, so that copying an object of another heap has locked and released
    // that heap before this one is locked here.
    const Operand operand(value, _handle.heap());
    return Access(_handle.heap()).run(this, [&](duk_context* thread) {
        _handle.push(thread);
        // Scripts reach the built-in function by that name, through every scope.
        if (key == "eval" && duk_has_prop_string(thread, -1, kRemovedNames))
            duk_error_raw(thread, DUK_ERR_TYPE_ERROR, nullptr, 0, "a scope cannot have 'eval'");
        operand.push(thread);
        duk_put_prop_lstring(thread, -2, key.data(), key.size());
    });
}

bool Object::setAttributes(const String& name, unsigned attributes) {
    const std::string key = toEngineText(name);
    // Both attributes are set on every call: kDontEnum alone hides the property and also makes it
    // configurable. Without the force flag, the engine refuses this for a property that is not
    // configurable.
    const duk_uint_t flags = (attributes & kDontEnum ? DUK_DEFPROP_CLEAR_ENUMERABLE : DUK_DEFPROP_SET_ENUMERABLE) |
                             (attributes & kDontDelete ? DUK_DEFPROP_CLEAR_CONFIGURABLE : DUK_DEFPROP_SET_CONFIGURABLE);
    return Access(_handle.heap()).run(this, [&](duk_context* thread) {
        _handle.push(thread);
        if (presenceOf(thread, key) == Presence::Absent)
            duk_error_raw(thread, DUK_ERR_TYPE_ERROR, nullptr, 0, "no property '%s'", key.c_str());
        changeAttributes(thread, key, flags);
    });
}

bool Object::remove(const String& name) {
    const std::string key = toEngineText(name);
    return Access(_handle.heap()).run(this, [&](duk_context* thread) {
        _handle.push(thread);
        const Presence presence = presenceOf(thread, key);
        // A hidden property is made configurable by force, so kDontDelete does not keep it, and
        // its name is not noted: on a scope, lookup then goes on to the outer scopes. An
        // enumerable one gets no such help, and is noted only once the delete has gone through.
        if (presence == Presence::Hidden)
            changeAttributes(thread, key, DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_FORCE);
        duk_del_prop_lstring(thread, -1, key.data(), key.size());
        if (presence == Presence::Enumerable)
            noteRemovedName(thread, key);
    });
}

} // namespace qo::js
