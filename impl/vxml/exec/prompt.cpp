#include "impl/vxml/exec/prompt.h"

#include "impl/vxml/exec/content.h"
#include "impl/vxml/exec/timing.h"

#include <span>

namespace vek::vxml::impl::exec {

namespace {

struct NamedPause {
    const char* name;
    unsigned ms;
};

constexpr NamedPause kSizes[] = {{"small", 2000}, {"medium", 5000}, {"large", 10000}};
constexpr NamedPause kStrengths[] = {
    {"x-weak", 350}, {"weak", 350}, {"medium", 700}, {"strong", 1000}, {"x-strong", 1000}};

std::optional<unsigned> lookUp(std::span<const NamedPause> pauses, const qo::String& name) {
    for (const NamedPause& pause : pauses) {
        if (name.compare(pause.name, true) == 0)
            return pause.ms;
    }
    return {};
}

} // namespace

bool Prompt::execute() {
    if (const qo::String bargein = attribute(Keywords::kBargein); !bargein.empty())
        _ec->properties.set(Keywords::kBargein, bargein);
    runContent(_node, _ec);
    return false;
}

void Prompt::runContent(const ElementPtr& element, const ContextPtr& ec) {
    for (const auto& child : element->children())
        runNode(element->name(), child, ec);
}

SayAs::SayAs(ElementPtr node, ContextPtr ec) : Executer(std::move(node), std::move(ec)) {
    _ec->sayAsInterpretAs = attribute("interpretas");
    _ec->sayAsFormat = attribute("format");
}

SayAs::~SayAs() {
    _ec->sayAsInterpretAs = {};
    _ec->sayAsFormat = {};
}

bool SayAs::execute() {
    Prompt::runContent(_node, _ec);
    return false;
}

bool Value::execute() {
    _ec->playText(evaluateText(required(Keywords::kExpr)));
    return false;
}

bool Audio::execute() {
    if (attribute(Keywords::kSrc).empty() && attribute(Keywords::kExpr).empty())
        raise(Keywords::kErrorSemantic, "src/expr missing");
    QO_ASSERT(_ec->document);
    _ec->queueAudio(qo::URL(plainOrEvaluated(Keywords::kSrc, Keywords::kExpr), _ec->document->baseURL()));
    return false;
}

bool Break::execute() {
    if (const auto ms = length())
        _ec->queueSilence(*ms);
    return false;
}

/// The first attribute that is there decides, even when its value means nothing.
std::optional<unsigned> Break::length() const {
    if (const qo::String time = attribute(Keywords::kTime); !time.empty())
        return parseTime(time);
    if (const qo::String size = attribute(Keywords::kSize); !size.empty())
        return lookUp(kSizes, size);
    return lookUp(kStrengths, attribute(Keywords::kStrength));
}

} // namespace vek::vxml::impl::exec
