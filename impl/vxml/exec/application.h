#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// The root of a document tree. It waits while prompts play, goes from document to document, and tells the host of an
/// event that leaves one.
class Application final : public Executer {
public:
    /// The executers for the document and the pending dialog of `ec`.
    static ExecuterPtr makeTree(const ContextPtr& ec);

    /// There is no element: `node` is null.
    Application(ElementPtr node, ContextPtr ec);

    void setDocument(ExecuterPtr documentExec) { _documentExec = std::move(documentExec); }

    bool execute() override;

private:
    bool stepDocument();
    void switchDocument(const TrGotoNext& target);

    Pushed<ScopeChain> _scope;
    ExecuterPtr _documentExec;
};

} // namespace vek::vxml::impl::exec
