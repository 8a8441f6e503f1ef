#pragma once

#include "impl/vxml/context/keywords.h"
#include "impl/vxml/context/levels.h"
#include "impl/vxml/context/orlem_context.h"
#include "impl/vxml/context/scope_chain.h"
#include "impl/vxml/context/vxml_document.h"

namespace vek::vxml::impl {

/// The running state of one document tree: the session's own, or a subdialog's. Executers push their scopes and levels
/// when they are made and pop them when they go, so the stacks mirror the executers that are alive.
struct ExecuteContext {
    using Counts = std::map<qo::String, unsigned>;

    /// A subdialog's context is made while its caller's is entered, and shares that one's heap. Null when it is full.
    static boost::shared_ptr<ExecuteContext> New(boost::shared_ptr<OrlemContext> session, bool forSubdialog);
    ExecuteContext(boost::shared_ptr<OrlemContext> session, boost::shared_ptr<qo::js::IContext> jsContext,
                   bool forSubdialog);

    /// Runs the host's session script, then installs its functions.
    bool initSession();

    // Scripts. The context must be entered. A failure raises "error.semantic" for `element`, with the engine's text.

    static qo::js::ValuePtr evaluate(const qo::String& expression, const ElementPtr& element);
    static qo::String evaluateText(const qo::String& expression, const ElementPtr& element);
    static void runScript(const qo::String& source, const ElementPtr& element);
    /// The element's "cond". Unless `absentIsTrue`, a missing one is a failure too.
    static bool evalCond(bool absentIsTrue, const ElementPtr& element);

    // Media. These only queue.

    void playText(const qo::String& text);
    void queueAudio(const qo::URL& url);
    void queueSilence(unsigned ms);
    /// Returns the URL of the new recording.
    qo::URL queueRecording(unsigned maxTime, bool dtmfterm);

    // Events.

    /// Adds the handlers among the element's children to the top catch level.
    void registerCatches(const ElementPtr& element);
    /// How often `event` has now been raised for the form item `key`, or for the dialog when `key` is empty.
    unsigned countEvent(const qo::String& key, const TrEvent& event);
    /// The handler for the `count`th such event of `element`; null when none fits.
    ElementPtr selectCatch(const TrEvent& event, const ElementPtr& element, unsigned count) const;

    unsigned countPrompt(const qo::String& key) { return ++promptCounts[key]; }

    const boost::shared_ptr<OrlemContext> context;
    const bool isSubdialog;
    ScopeChain scopes;
    boost::shared_ptr<VXML> document;
    qo::String pendingDialog; ///< The id of the dialog with which `document` is to begin.

    // What passes between a subdialog and its caller.
    TArray<Parameter> params;
    qo::js::ValuePtr exitValue;
    qo::String returnEvent;
    qo::String returnMessage;

    // Of the running dialog. The counters go by form item name.
    std::vector<ElementPtr> formItems;
    Counts promptCounts;
    std::map<qo::String, Counts> eventCounts;
    std::vector<ElementPtr> choices;

    qo::String sayAsInterpretAs;
    qo::String sayAsFormat;
    bool reprompt = false; ///< Asks the next field or menu to play its prompts again.
    PropertyLevels properties;
    CatchLevels catches;

private:
    bool bargein() const;
};

using ContextPtr = boost::shared_ptr<ExecuteContext>;

/// The name of a form item's variable and counters. An item without a "name" gets one from its address.
qo::String formItemName(const ElementPtr& element);

/// Tapering: of the prompts or handlers in `candidates`, those that are due the `count`th time. They have the highest
/// "count" attribute that is not above it.
std::vector<ElementPtr> dueAtCount(std::vector<ElementPtr> candidates, unsigned count);

} // namespace vek::vxml::impl
