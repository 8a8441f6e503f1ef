// Runs source text against a chain of scopes, by a direct `eval` inside one `with` for each scope:
//
//     function () {
//         with (this) with (this["(scopes)"][0]) with (this["(scopes)"][1])
//             return eval(this["(scopes)"].text, delete this["(scopes)"]);
//     }
//
// That resolves names, and the functions that the text makes capture the chain. But any name could be answered by a
// scope, by what the global object inherits or by a declaration of the text. So the wrapper looks up no name of its
// own: it is called on the global object, to which the scopes and the text are lent for the call under a key that the
// global object lacks, and it takes them back before the text runs. Only `eval` must be called by its name, for no
// other call sees the `with`s: text is refused that declares it, and all text while it names another value.
//
// The declarations of the text would land on the wrapper, so they are found first and defined on the innermost scope,
// where they hide the wrapper's.
#include "platform/qo/js/context.h"
#include "platform/qo/js/engine_text.h"

#include <optional>

namespace qo::js {
namespace {

/// Where the wrapper finds what is lent to it, when the global object has no such property.
constexpr const char* kLoanKey = "(scopes)";

/// In the engine's encoding.
struct Script {
    std::string source;
    std::string name;
    bool declares = false;              ///< It has declarations, which `define` has put on the innermost scope.
    std::vector<std::string> functions; ///< Its functions, to be moved there from the wrapper.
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
    return {std::string(line > 1 ? line - 1 : 0, '\n') + toEngineText(source), toEngineText(name), false, {}};
}

void throwError(duk_context* thread, duk_errcode_t code, const char* message) {
    duk_error_raw(thread, code, nullptr, 0, "%s", message);
}

/// In the body of `Access::run`. The text must not be handed to whatever else a scope or the global object now calls
/// by that name.
void requireBuiltInEval(duk_context* thread, const Context& context) {
    for (auto scope = context.chain().rbegin(); scope != context.chain().rend(); ++scope) {
        (*scope)->handle().push(thread);
        if (duk_has_prop_literal(thread, -1, "eval")) {
            duk_get_prop_literal(thread, -1, "eval");
            context.builtInEval().push(thread);
            if (!duk_strict_equals(thread, -1, -2))
                break;
            duk_pop_3(thread);
            return;
        }
        duk_pop(thread);
    }
    throwError(thread, DUK_ERR_EVAL_ERROR, "'eval' is not the built-in function");
}

/// In the body of `Access::run`. The primes that the loan's key needs, so that the global object neither has nor
/// inherits it, and no property of a script is overwritten or taken away.
size_t primesOfLoanKey(duk_context* thread, const Context& context) {
    size_t primes = 0;
    context.chain().front()->handle().push(thread);
    duk_push_string(thread, kLoanKey);
    for (duk_dup_top(thread); duk_has_prop(thread, -3); duk_dup_top(thread), ++primes) {
        duk_push_literal(thread, "'");
        duk_concat(thread, 2);
    }
    duk_pop_2(thread);
    return primes;
}

/// An expression that gives the loan.
std::string lent(const std::string& key) {
    return "this[\"" + key + "\"]";
}

std::string wrapperFor(const Script& script, const std::string& loan, size_t scopes) {
    std::string withs = "with(this)";
    for (size_t scope = 0; scope < scopes; ++scope)
        withs += "with(" + loan + "[" + std::to_string(scope) + "])";

    // Stands outside the `with`s, and so sees the functions that the text declares on the wrapper.
    std::string reader;
    for (const std::string& function : script.functions) {
        reader += reader.empty() ? loan + ".declared=function(){return[" : ",";
        reader += function;
    }
    if (!reader.empty())
        reader += "]};";
    // Text that declares takes the loan back itself, once it has moved its functions.
    const std::string takeBack = script.declares ? "" : ",delete " + loan;
    return "function(){" + reader + withs + "return eval(" + loan + ".text" + takeBack + ")}";
}

/// Statements that move the functions of the text from the wrapper to the scope, and take the loan back. Even with
/// none to move they are of use: they disarm a "use strict", under which `eval` would keep all declarations to itself.
std::string hoistingFor(const Script& script, const std::string& loan) {
    std::string hoisting = ";";
    if (!script.functions.empty())
        hoisting += loan + ".declared=" + loan + ".declared();";
    for (size_t function = 0; function < script.functions.size(); ++function)
        hoisting += script.functions[function] + "=" + loan + ".declared[" + std::to_string(function) + "];";
    return hoisting + "delete " + loan + ";";
}

/// Leaves the script's value on the stack. The key is found in one run and used in another, because the texts built
/// from it must live outside: an engine error leaves the body of a run without calling destructors.
bool evaluate(Access& access, em::Source caller, const Context& context, const Script& script) {
    size_t primes = 0;
    const bool ready = access.run(caller, [&](duk_context* thread) {
        requireBuiltInEval(thread, context);
        primes = primesOfLoanKey(thread, context);
    });
    if (!ready)
        return false;
    const std::string key = kLoanKey + std::string(primes, '\'');
    const std::string loan = lent(key);
    const auto scopes = static_cast<duk_idx_t>(context.chain().size() - 1);
    const std::string wrapper = wrapperFor(script, loan, scopes);
    const std::string hoisted = script.declares ? hoistingFor(script, loan) + script.source : "";
    const std::string& text = script.declares ? hoisted : script.source;
    return access.run(caller, [&](duk_context* thread) {
        duk_require_stack(thread, DUK_API_ENTRY_STACK);
        context.chain().front()->handle().push(thread);
        const duk_idx_t global = duk_get_top_index(thread);
        pushText(thread, key);
        duk_push_bare_object(thread);
        for (duk_idx_t scope = 0; scope < scopes; ++scope) {
            context.chain()[scope + 1]->handle().push(thread);
            duk_put_prop_index(thread, -2, scope);
        }
        pushText(thread, text);
        duk_put_prop_literal(thread, -2, "text");
        // Even on a frozen global object; the wrapper can then still take it back.
        duk_def_prop(thread, global, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_ATTR_C | DUK_DEFPROP_FORCE);

        pushText(thread, script.name);
        duk_compile_lstring_filename(thread, DUK_COMPILE_FUNCTION, wrapper.data(), wrapper.size());
        duk_dup(thread, global);
        const duk_int_t result = duk_pcall_method(thread, 0);
        // Still there when the text did not compile, or failed before it took the loan back.
        pushText(thread, key);
        duk_del_prop(thread, global);
        if (result != DUK_EXEC_SUCCESS)
            duk_throw(thread);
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

/// A variable that the scope already has keeps its value. The text may not take the name of `eval`, by which the
/// wrapper reaches the built-in function.
bool define(Access& access, em::Source caller, const Object& scope, const std::vector<Declaration>& declarations) {
    return access.run(caller, [&](duk_context* thread) {
        for (const Declaration& declaration : declarations) {
            if (declaration.name == "eval")
                throwError(thread, DUK_ERR_SYNTAX_ERROR, "'eval' cannot be declared");
        }
        scope.handle().push(thread);
        for (const Declaration& declaration : declarations) {
            if (!duk_has_prop_string(thread, -1, declaration.name.c_str())) {
                duk_push_undefined(thread);
                duk_put_prop_string(thread, -2, declaration.name.c_str());
            }
        }
    });
}

} // namespace

bool IScript::runSource(const String& source, const String& name, unsigned line) {
    const Context& context = enteredContext();
    Script script = makeScript(source, name, line);
    Access access(context.heap(), context.thread());

    const auto declarations = findDeclarations(access, &runSource, script);
    if (!declarations || !define(access, &runSource, *context.chain().back(), *declarations))
        return false;
    script.declares = !declarations->empty();
    for (const Declaration& declaration : *declarations) {
        if (declaration.isFunction)
            script.functions.push_back(declaration.name);
    }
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
