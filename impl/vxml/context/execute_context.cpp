/*
 * Carries out what executers ask of a document tree: scripts go to the engine, and media go onto
 * the queues of the session's `OrlemContext`. `New` obtains the script context first, the
 * constructor lays down the default properties, and `initSession` then fills the global object.
 * Script failures leave the evaluating methods as a thrown `TrEvent`, whereas `New` and
 * `initSession` report theirs through the return value. Playback and recording settings are read
 * at the moment of queueing.
 */
#include "impl/vxml/context/execute_context.h"

#include <qo/em.h>
#include <qo/logger.h>
#include <qo/util.h>

#include <algorithm>

namespace vek::vxml::impl {

using qo::js::IScript;

ContextPtr ExecuteContext::New(boost::shared_ptr<OrlemContext> session, bool forSubdialog) {
    auto jsContext = qo::js::IContext::New(forSubdialog);
    if (!jsContext)
        return nullptr;
    return boost::make_shared<ExecuteContext>(std::move(session), std::move(jsContext), forSubdialog);
}

ExecuteContext::ExecuteContext(boost::shared_ptr<OrlemContext> session, boost::shared_ptr<qo::js::IContext> jsContext,
                               bool forSubdialog)
    : context(std::move(session)), isSubdialog(forSubdialog), scopes(std::move(jsContext)) {
    // The bottom level has to exist before `set`, which asserts one. Levels pushed later lie above
    // it, so these values apply wherever no inner level sets its own.
    properties.push();
    properties.set(Keywords::kBargein, "false");
    properties.set(Keywords::kTimeout, "10000");
}

bool ExecuteContext::initSession() {
    const ContextGuard guard(scopes.jsContext());
    const qo::em::CatchError error(&IScript::runSource);
    if (!context->sessionVarScript.empty() && !IScript::runSource(context->sessionVarScript, "", 1)) {
        QO_LOG(kWarn, this) << "failed to run sessionVarScript, " << error.text();
        return false;
    }

    const ObjectPtr global = scopes.jsContext().global();
    // Installation stops at the first null or refused function, and those already set stay on the
    // global object. An empty list succeeds.
    return std::all_of(context->functions.begin(), context->functions.end(), [&](const auto& function) {
        return function && global->set(function->name(), function) &&
               global->setAttributes(function->name(), kBuiltInAttributes);
    });
}

// Never returns null, which is why `evaluateText` and `evalCond` use the result unchecked.
qo::js::ValuePtr ExecuteContext::evaluate(const qo::String& expression, const ElementPtr& element) {
    const qo::em::CatchError error(&IScript::evalSource);
    qo::js::ValuePtr value = IScript::evalSource(expression, "", 1);
    if (!value)
        throw TrEvent(Keywords::kErrorSemantic, error.text(), element);
    return value;
}

qo::String ExecuteContext::evaluateText(const qo::String& expression, const ElementPtr& element) {
    const qo::js::ValuePtr value = evaluate(expression, element);
    // Converting to text can run script again, such as an object's own `toString`, and that can
    // fail after the evaluation has succeeded. The text alone would not show it, so the error code
    // is checked.
    const qo::em::CatchError error(value.get());
    qo::String text = value->toString();
    if (error.code() != 0)
        throw TrEvent(Keywords::kErrorSemantic, error.text(), element);
    return text;
}

void ExecuteContext::runScript(const qo::String& source, const ElementPtr& element) {
    const qo::em::CatchError error(&IScript::runSource);
    if (!IScript::runSource(source, "", 1))
        throw TrEvent(Keywords::kErrorSemantic, error.text(), element);
}

bool ExecuteContext::evalCond(bool absentIsTrue, const ElementPtr& element) {
    QO_ASSERT(element);
    const qo::String cond = element->attribute(Keywords::kCond);
    // An attribute that is present but empty is treated like a missing one.
    if (cond.empty() && !absentIsTrue)
        throw TrEvent(Keywords::kErrorSemantic, "'cond' attribute missing", element);
    return cond.empty() || evaluate(cond, element)->toBoolean();
}

void ExecuteContext::playText(const qo::String& text) {
    const qo::String trimmed = text.toTrimed();
    if (trimmed.empty()) {
        QO_LOG(kDebug1, this) << "playText: empty text";
        return;
    }
    for (const qo::String& url : context->tts->speak(trimmed, sayAsInterpretAs, sayAsFormat))
        queueAudio(qo::URL(url));
}

void ExecuteContext::queueAudio(const qo::URL& url) {
    context->playQueue.queue(url, QueueItem::kNoLimit, bargein());
}

void ExecuteContext::queueSilence(unsigned ms) {
    // Stays one below `kNoLimit`, which `queueAudio` passes for unlimited play, so that no
    // requested length is mistaken for it.
    context->playQueue.queue({}, std::min(ms, QueueItem::kNoLimit - 1), bargein());
}

// The file name is a fresh UUID, so recordings do not overwrite one another. The URL is returned
// as soon as the request is queued, so it does not show that the file exists yet.
qo::URL ExecuteContext::queueRecording(unsigned maxTime, bool dtmfterm) {
    const bool isPcm = context->vocoderType == codec::VOCODER_TYPE_NULL;
    const qo::String extension = isPcm ? "wav" : codec::IVocoder::info(context->vocoderType).alias;
    qo::URL url(qo::util::UUID().value().toHex() + "." + extension, context->recordDir);
    context->recordQueue.queue(url, maxTime, dtmfterm);
    return url;
}

bool ExecuteContext::bargein() const {
    // Anything but "true" in any letter case, an unset property included, means no barge-in.
    return properties.get(Keywords::kBargein).compare("true", true) == 0;
}

qo::String formItemName(const ElementPtr& element) {
    if (!element)
        return {};
    const qo::String name = element->attribute(Keywords::kName);
    // The address tells unnamed items apart only while their elements live, so counters must not
    // be carried over to a newly parsed document. The underscores keep the name from starting with
    // a digit, which a script variable may not.
    return name.empty() ? qo::String::printf("__%p", static_cast<void*>(element.get())) : name;
}

} // namespace vek::vxml::impl
