// XML documents as trees that are only read. Names keep their prefixes: namespaces are not processed.
#pragma once

#include <qo/string.h>

namespace qo::xml {

/// Text, or an element when a dynamic cast to `IElement` succeeds. Text that no element interrupts is one node.
class QO_API INode : public IBase {
public:
    /// The characters, untrimmed; for an element, all the text inside it.
    virtual String text() const = 0;
};

class QO_API IElement : public INode {
public:
    virtual const String& name() const = 0;

    /// Null for the root, and once nobody holds the parent any more.
    virtual boost::shared_ptr<IElement> parent() const = 0;

    /// In document order.
    virtual const TArray<boost::shared_ptr<INode>>& children() const = 0;

    /// The child elements called `name`, or all of them for an empty name.
    virtual TArray<boost::shared_ptr<IElement>> childElements(const String& name = {}, bool matchCase = true) const = 0;

    virtual String attribute(const String& name, const String& whenAbsent = {}, bool matchCase = true) const = 0;
};

class QO_API IDocument : public IBase {
public:
    virtual boost::shared_ptr<IElement> rootElement() const = 0;
};

/// Reads one document, on one thread at a time. External entities are never fetched.
class QO_API IParser : public IBase {
public:
    /// Elements that nest deeper fail the parse, so that whoever walks a tree may recurse.
    static constexpr unsigned kMaxDepth = 128;

    static boost::shared_ptr<IParser> New();

    /// Takes the next piece, cut anywhere; `last` ends the document. False, with the reason reported through `qo::em`,
    /// when the text is not well-formed or its entities grow out of all proportion.
    virtual bool parse(const void* data, unsigned length, bool last) = 0;

    /// Null unless the whole document has been parsed without a fault.
    virtual boost::shared_ptr<IDocument> document() const = 0;
};

} // namespace qo::xml
