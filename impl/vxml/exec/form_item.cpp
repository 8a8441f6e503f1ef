#include "impl/vxml/exec/form_item.h"

#include "impl/vxml/exec/content.h"
#include "impl/vxml/exec/event_dispatch.h"

namespace vek::vxml::impl::exec {

namespace {

Parameter readParam(const ElementPtr& param) {
    const qo::String name = param->attribute(Keywords::kName);
    if (name.empty())
        throw TrEvent(Keywords::kErrorSemantic, "'name' attribute missing", param);
    if (const qo::String value = param->attribute(Keywords::kValue); !value.empty())
        return {name, qo::js::IString::New(value)};
    const qo::String expression = param->attribute(Keywords::kExpr);
    if (expression.empty())
        throw TrEvent(Keywords::kErrorSemantic, "value/expr attribute missing", param);
    return {name, ExecuteContext::evaluate(expression, param)};
}

} // namespace

bool FormItemInit::execute() {
    set(dialogScope(), formItemName(_node), initialValue(), "failed to define form item var");
    _ec->formItems.push_back(_node);
    return false;
}

void FormItem::init() {
    if (!firstStep())
        return;
    for (const ElementPtr& child : _node->childElements())
        runElement(Keywords::kInitFormItem, child, _ec);
}

qo::String FormItem::runContent() {
    return runCountedContent(_node, _ec, formItemName(_node));
}

void FormItem::setVariable(const qo::js::ValuePtr& value) {
    set(dialogScope(), formItemName(_node), value, "failed to access form item var");
}

void FormItem::filled() {
    auto actions = _node->childElements("filled", true);
    if (actions.empty())
        actions = _node->parent()->childElements("filled", true);
    if (!actions.empty())
        runCountedContent(actions.front(), _ec, formItemName(actions.front()));
}

void FormItem::collectParams(TArray<Parameter>& params) const {
    for (const ElementPtr& param : _node->childElements("param", false))
        params.append(readParam(param));
}

bool Block::execute() {
    try {
        init();
        runContent();
        setVariable(qo::js::IBoolean::New(true));
    } catch (const TrEvent& event) {
        handleEvent(event, _node, _ec);
    }
    return false;
}

} // namespace vek::vxml::impl::exec
