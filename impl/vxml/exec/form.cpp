#include "impl/vxml/exec/form.h"

#include "impl/vxml/exec/factory.h"

namespace vek::vxml::impl::exec {

bool Form::execute() {
    try {
        return !handlePendingEvent() && holdingEvents([this] { return step(); });
    } catch (const TrGotoNextItem& target) {
        gotoItem(target);
        return true;
    }
}

bool Form::step() {
    init(Keywords::kInitForm, "failed to set form param");
    if (!_itemExec && !selectItem())
        return false;
    if (!_itemExec->execute())
        _itemExec.reset();
    return true;
}

bool Form::selectItem() {
    for (; _itemIndex < _ec->formItems.size(); ++_itemIndex) {
        if (isEligible(_ec->formItems[_itemIndex])) {
            enterItem(_itemIndex);
            return true;
        }
    }
    return false;
}

bool Form::isEligible(const ElementPtr& item) {
    return ExecuteContext::evalCond(true, item) &&
           boost::dynamic_pointer_cast<qo::js::IUndefined>(ExecuteContext::evaluate(formItemName(item), item));
}

void Form::gotoItem(const TrGotoNextItem& target) {
    for (size_t index = 0; index < _ec->formItems.size(); ++index) {
        if (formItemName(_ec->formItems[index]) == target.item)
            return enterItem(index);
    }
    throw itemNotFound(target);
}

void Form::enterItem(size_t index) {
    _itemExec.reset(); // its scope and levels go before the next one's come
    _itemExec = ExecuterFactory::create(_node->name(), _ec->formItems[index], _ec);
    QO_ASSERT(_itemExec);
    _itemIndex = index + 1;
}

TrEvent itemNotFound(const TrGotoNextItem& target) {
    return {Keywords::kErrorBadFetch, "form item '" + target.item + "' not found", target.element};
}

} // namespace vek::vxml::impl::exec
