// ECMAScript 5: values, host functions, and contexts that run source text against a chain of scopes.
//
//     const auto twice = qo::js::IFunction::New("twice", [](const qo::js::Arguments& arguments) {
//         return qo::js::INumber::New(2 * arguments.at(0)->toNumber());
//     });
//
// Any thread may use a value, for as long as it holds it. A dynamic cast tells a value's type.
#pragma once

#include <qo/string.h>

#include <functional>

namespace qo::js {

/// The conversions are those of the language. Converting an object can run its script code; when that fails the result
/// is empty or not a number, and the reason is reported through `qo::em`.
class QO_API IValue : public IBase {
public:
    virtual bool toBoolean() const = 0;
    virtual double toNumber() const = 0;
    virtual String toString() const = 0;
};

/// Where a value is handed to scripts, a null pointer stands for undefined.
using ValuePtr = boost::shared_ptr<IValue>;

class QO_API IUndefined : public IValue {
public:
    static boost::shared_ptr<IUndefined> New();
};

class QO_API INull : public IValue {
public:
    static boost::shared_ptr<INull> New();
};

class QO_API IBoolean : public IValue {
public:
    static boost::shared_ptr<IBoolean> New(bool value);
};

class QO_API INumber : public IValue {
public:
    static boost::shared_ptr<INumber> New(double value);
};

class QO_API IString : public IValue {
public:
    static boost::shared_ptr<IString> New(const String& value);
};

/// A reference to an object, an array or a script's function. Failures are reported through `qo::em`.
///
/// An object lives in one heap. Handed to another, it arrives as a copy of what JSON can carry.
class QO_API IObject : public IValue {
public:
    // The bits of `setAttributes`.
    static constexpr unsigned kDontEnum = 2;
    static constexpr unsigned kDontDelete = 4;

    /// An empty object, in the heap of the context that this thread has entered, if there is one.
    static boost::shared_ptr<IObject> New();

    /// The names of its own enumerable properties.
    virtual TArray<String> names() const = 0;

    /// Undefined when there is no such property; null on a failure.
    virtual ValuePtr get(const String& name) const = 0;

    /// Defines or overwrites a property. Fails when a script has frozen the object, and on a scope for the name `eval`.
    virtual bool set(const String& name, const ValuePtr& value) = 0;

    /// Fails when there is no such property.
    virtual bool setAttributes(const String& name, unsigned attributes) = 0;

    /// Succeeds too when there is no such property, and always for one with `kDontEnum`, whatever protects it.
    /// Scripts read a variable that was removed from a scope as undefined, and can assign to it again.
    virtual bool remove(const String& name) = 0;
};

using Arguments = TArray<ValuePtr>;

/// A function of the host that scripts can call. Derive from it, or wrap a callable with `New`.
class QO_API IFunction : public IValue {
public:
    static boost::shared_ptr<IFunction> New(const String& name, std::function<ValuePtr(const Arguments&)> body);

    /// The global property that holds it.
    virtual String name() const = 0;

    /// Runs on the thread of the script. An exception becomes an `Error` in the script, with the same text.
    virtual ValuePtr call(const Arguments& arguments) = 0;

    bool toBoolean() const override;
    double toNumber() const override;
    String toString() const override;
};

/// A global object and a chain of scopes, for one thread at a time.
class QO_API IContext : public IBase {
public:
    /// What the scripts of one heap can allocate. Beyond it they fail.
    static constexpr size_t kMaxHeapBytes = size_t{64} << 20;

    /// With `shareHeap` it joins the heap of the context that this thread has entered, so that objects pass between the
    /// two as they are; otherwise it has a heap of its own. Null when that heap is full.
    static boost::shared_ptr<IContext> New(bool shareHeap);

    virtual boost::shared_ptr<IObject> global() = 0;

    /// Bracket the time in which `IScript` works on this context, on this thread. The brackets nest.
    virtual void enter() = 0;
    virtual void leave() = 0;

    /// Makes a new object of this context's heap the innermost scope. It loses the properties that objects inherit.
    virtual bool pushScope(const boost::shared_ptr<IObject>& scope) = 0;
    virtual void popScope() = 0;
};

/// Runs source text in the context that this thread has entered. Names resolve from its innermost scope outwards to its
/// global object, and no name that a script gives or inherits changes how the text is found and run. But by `eval` it
/// must reach the built-in function: text that declares that name fails, and so does all text while a scope or the
/// global object gives it another value. `name` and `line` say where the text begins, for error messages.
///
/// A failure is reported through `qo::em`, with the function as the source.
class QO_API IScript {
public:
    /// Variables and functions that the text declares land on the innermost scope.
    static bool runSource(const String& source, const String& name, unsigned line);

    /// The value of an expression; null on a failure.
    static ValuePtr evalSource(const String& source, const String& name, unsigned line);
};

} // namespace qo::js
