#include "impl/vxml/exec/variables.h"

#include <algorithm>

namespace vek::vxml::impl::exec {

namespace {

constexpr const char* kTempVariable = "$tempvar";

/// Whether `name` begins with a word that is an identifier in ordinary code but not in strict code (ECMA-262 5.1, C).
bool isReservedInStrictCode(const qo::String& name) {
    constexpr std::string_view kWords[] = {"implements", "interface", "let",    "package", "private",
                                           "protected",  "public",    "static", "yield"};
    const std::string word = name.tokenise(".[", false, true).front().str();
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

} // namespace

bool Var::execute() {
    const qo::String name = attribute(Keywords::kName);
    if (!name.empty() && !declaresParam(name))
        set(_ec->scopes.current(), name, initialValue(), "failed to define var");
    return false;
}

/// A dialog receives a parameter by declaring it without a value.
bool Var::declaresParam(const qo::String& name) const {
    return attribute(Keywords::kExpr).empty() && _ec->scopes.current() == _ec->scopes.dialogScope() &&
           std::any_of(_ec->params.begin(), _ec->params.end(),
                       [&](const Parameter& param) { return param.name == name; });
}

bool Assign::execute() {
    const qo::String name = required(Keywords::kName);
    set(_ec->scopes.current(), kTempVariable, evaluate(required(Keywords::kExpr)), "failed to access temp var");

    // Ordinary code would create an undeclared variable. Strict code refuses that, and so does reading it first.
    const qo::String check = isReservedInStrictCode(name) ? name : "'use strict'";
    ExecuteContext::runScript(check + ";" + name + "=" + kTempVariable, _node);
    return false;
}

bool Clear::execute() {
    const ObjectPtr scope = _ec->scopes.dialogScope();
    if (!scope)
        return false;

    qo::TArray<qo::String> names = namelist();
    if (attribute(Keywords::kNamelist).empty())
        std::transform(_ec->formItems.begin(), _ec->formItems.end(), std::back_inserter(names), formItemName);
    for (const qo::String& name : names) {
        _ec->promptCounts.erase(name);
        _ec->eventCounts.erase(name);
        if (!scope->remove(name))
            raise(Keywords::kErrorSemantic, "failed to clear var");
    }
    return false;
}

bool Script::execute() {
    if (!attribute(Keywords::kSrc).empty())
        raise(Keywords::kErrorUnsupportedFetch, "'src' attribute unsupported now");
    ExecuteContext::runScript(_node->text(), _node);
    return false;
}

bool Property::execute() {
    const qo::String name = attribute(Keywords::kName);
    const qo::String value = attribute(Keywords::kValue);
    if (!name.empty() && !value.empty())
        _ec->properties.set(name, value);
    return false;
}

} // namespace vek::vxml::impl::exec
