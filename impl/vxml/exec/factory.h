#pragma once

#include "impl/vxml/exec/executer.h"

namespace vek::vxml::impl::exec {

/// Knows which executer runs which element where. The table never changes, so sessions share it without a lock.
class ExecuterFactory {
public:
    /// `parent` is the tag of the element whose content runs, one of the `Keywords::kInit...`, or empty for the top of
    /// a tree. Null when the element has no meaning there. Raises "error.semantic" when its scope cannot be opened.
    static ExecuterPtr create(const qo::String& parent, const ElementPtr& element, const ContextPtr& ec);

private:
    using Worker = ExecuterPtr (*)(const ElementPtr&, const ContextPtr&);

    ExecuterFactory();

    /// For every pair from the two blank-separated lists. An empty list is the empty name.
    template <class T>
    void registerWorker(const qo::String& parents, const qo::String& tags);

    std::map<qo::String, std::map<qo::String, Worker>> _workers; // by parent, then by tag
};

} // namespace vek::vxml::impl::exec
