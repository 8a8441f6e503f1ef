// Runs source text against a chain of scopes, by a direct `eval` inside one `with` for each scope:
//
//     function ($$0, $$1, $$source) { with ($$0) with ($$1) return eval($$source); }
//
// That resolves names, and the functions that the text makes capture the chain. But its declarations would land on the
// wrapper, so they are found first and defined on the innermost scope, where they hide the wrapper's.
#include "platform/qo/js/context.h"
#include "platform/qo/js/engine_text.h"

#include <optional>

namespace qo::js {
namespace {

/// In the engine's encoding.
struct Script {
    std::string source;
    std::string name;
    bool declaresFunctions = false;
};

struct Declaration {
    std::string name;
    bool isFunction;
};

Context& enteredContext() {
    QO_ASSERT(Context::entered());
    return *Context::entered();
}

Script makeScript(const String& source, const String& name, unsigned line) {
    return {std::string(line > 1 ? line - 1 : 0, '\n') + toEngineText(source), toEngineText(name)};
}

std::string wrapperFor(const Script& script, size_t scopes) {
    std::string parameters;
    std::string withs;
    for (size_t scope = 0; scope < scopes; ++scope) {
        const std::string name = "$$" + std::to_string(scope);
        parameters += name + ",";
        withs += "with(" + name + ")";
    }
    // Stands outside the `with`s, and so sees the functions that were declared on the wrapper.
    const char* reader = script.declaresFunctions ? "function $$declared($$name){return eval($$name)}" : "";
    return "function(" + parameters + "$$source){" + reader + withs + "return eval($$source)}";
}

/// Leaves the script's value on the stack.
bool evaluate(Access& access, em::Source caller, const Context& context, const Script& script) {
    const auto scopes = static_cast<duk_idx_t>(context.chain().size());
    const std::string wrapper = wrapperFor(script, scopes);
    return access.run(caller, [&](duk_context* thread) {
        duk_require_stack(thread, scopes + DUK_API_ENTRY_STACK);
        pushText(thread, script.name);
        duk_compile_lstring_filename(thread, DUK_COMPILE_FUNCTION, wrapper.data(), wrapper.size());
        context.chain().front()->handle().push(thread); // `this`
        for (const auto& scope : context.chain())
            scope->handle().push(thread);
        pushText(thread, script.source);
        duk_call_method(thread, scopes + 1);
    });
}

/// Declarations take effect before the first statement runs. So a script that begins with a `throw` does nothing but
/// leave them on its global object, which here is an empty one.
std::optional<std::vector<Declaration>> findDeclarations(Access& access, em::Source caller, const Script& script) {
    const std::string aborted = "throw 0;" + script.source;
    const bool listed = access.run(caller, [&](duk_context* thread) {
        duk_push_thread(thread);
        duk_context* scratch = duk_get_context(thread, -1);
        duk_push_bare_object(thread);
        duk_xcopy_top(scratch, thread, 1);
        duk_set_global_object(scratch);
        duk_peval_lstring_noresult(scratch, aborted.data(), aborted.size());
        duk_enum(thread, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
    });
    if (!listed)
        return {};

    std::vector<Declaration> declarations;
    for (bool more = true; more; duk_pop(access.thread())) {
        bool isFunction = false;
        const auto pushNextName = [&](duk_context* thread) {
            more = duk_next(thread, -1, true);
            if (more) {
                isFunction = duk_is_function(thread, -1);
                duk_pop(thread);
            }
        };
        if (!access.run(caller, pushNextName))
            return {};
        if (more)
            declarations.push_back({duk_get_string(access.thread(), -1), isFunction});
    }
    return declarations;
}

/// A variable that the scope already has keeps its value.
bool define(Access& access, em::Source caller, const Object& scope, const std::vector<Declaration>& declarations) {
    return access.run(caller, [&](duk_context* thread) {
        scope.handle().push(thread);
        for (const Declaration& declaration : declarations) {
            if (!duk_has_prop_string(thread, -1, declaration.name.c_str())) {
                duk_push_undefined(thread);
                duk_put_prop_string(thread, -2, declaration.name.c_str());
            }
        }
    });
}

/// Starts the script with statements that move its functions from the wrapper to the scope. Even an empty one is of
/// use: it disarms a "use strict", under which `eval` would keep all declarations to itself.
void prependHoisting(Script& script, const std::vector<Declaration>& declarations) {
    std::string hoisting = ";";
    for (const Declaration& declaration : declarations) {
        if (declaration.isFunction) {
            hoisting += declaration.name + "=$$declared('" + declaration.name + "');";
            script.declaresFunctions = true;
        }
    }
    script.source.insert(0, hoisting);
}

} // namespace

bool IScript::runSource(const String& source, const String& name, unsigned line) {
    const Context& context = enteredContext();
    Script script = makeScript(source, name, line);
    Access access(context.heap(), context.thread());

    const auto declarations = findDeclarations(access, &runSource, script);
    if (!declarations || !define(access, &runSource, *context.chain().back(), *declarations))
        return false;
    if (!declarations->empty())
        prependHoisting(script, *declarations);
    return evaluate(access, &runSource, context, script);
}

ValuePtr IScript::evalSource(const String& source, const String& name, unsigned line) {
    const Context& context = enteredContext();
    const std::string trimmed = source.toTrimed().str();
    const bool looksLikeStatement = trimmed.starts_with('{') || trimmed.starts_with("function");
    const Script script = makeScript(looksLikeStatement ? "(" + source + "\n)" : source, name, line);

    Access access(context.heap(), context.thread());
    return evaluate(access, &evalSource, context, script) ? access.value(&evalSource) : nullptr;
}

} // namespace qo::js
