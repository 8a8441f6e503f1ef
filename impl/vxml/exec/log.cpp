#include "impl/vxml/exec/log.h"

namespace vek::vxml::impl::exec {

bool Log::execute() {
    const qo::String labelText = label(); // its expression runs before those of the text
    session().callbacks->push(callback::Log::New(labelText, text()));
    return false;
}

qo::String Log::label() const {
    const qo::String plain = attribute(Keywords::kLabel);
    const qo::String expression = attribute(Keywords::kExpr);
    return plain.empty() ? evaluateOr(expression, expression) : plain;
}

qo::String Log::text() const {
    qo::String text;
    for (const auto& child : _node->children()) {
        const auto element = boost::dynamic_pointer_cast<qo::xml::IElement>(child);
        if (!element)
            text.append(child->text());
        else if (element->name() == "value")
            text.append(evaluateOr(element->attribute(Keywords::kExpr), " ? "));
    }
    return text;
}

qo::String Log::evaluateOr(const qo::String& expression, const qo::String& fallback) const {
    try {
        return expression.empty() ? fallback : evaluateText(expression);
    } catch (const TrEvent&) {
        return fallback;
    }
}

} // namespace vek::vxml::impl::exec
