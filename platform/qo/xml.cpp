#include <qo/em.h>
#include <qo/xml.h>

#define XML_DTD // makes expat's header declare the limits on entity expansion
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <expat.h>

#include <climits>
#include <memory>
#include <utility>

namespace qo::xml {
namespace {

/// Entities may expand to this much before expat starts to compare their output with the document's own size.
constexpr unsigned kFreeExpansionBytes = 256 * 1024;

/// expat recurses once for each entity in a chain of references.
constexpr unsigned kMaxEntities = 1000;

class Text final : public INode {
public:
    explicit Text(String text) : _text(std::move(text)) {}

    String text() const override { return _text; }

private:
    String _text;
};

class Element final : public IElement {
public:
    /// `attributes` holds names and values in turn, and ends with a null pointer.
    Element(const char* name, const char** attributes, const boost::shared_ptr<Element>& parent)
        : _name(name), _parent(parent) {
        for (; *attributes; attributes += 2)
            _attributes.emplace_back(attributes[0], attributes[1]);
    }

    void add(boost::shared_ptr<INode> child) { _children.push_back(std::move(child)); }

    const String& name() const override { return _name; }
    boost::shared_ptr<IElement> parent() const override { return _parent.lock(); }
    const TArray<boost::shared_ptr<INode>>& children() const override { return _children; }

    String text() const override {
        String text;
        for (const auto& child : _children)
            text.append(child->text());
        return text;
    }

    TArray<boost::shared_ptr<IElement>> childElements(const String& name, bool matchCase) const override {
        TArray<boost::shared_ptr<IElement>> elements;
        for (const auto& child : _children) {
            auto element = boost::dynamic_pointer_cast<Element>(child);
            if (element && (name.empty() || element->name().compare(name, !matchCase) == 0))
                elements.push_back(std::move(element));
        }
        return elements;
    }

    String attribute(const String& name, const String& whenAbsent, bool matchCase) const override {
        for (const auto& [key, value] : _attributes) {
            if (key.compare(name, !matchCase) == 0)
                return value;
        }
        return whenAbsent;
    }

private:
    String _name;
    boost::weak_ptr<Element> _parent;
    std::vector<std::pair<String, String>> _attributes;
    TArray<boost::shared_ptr<INode>> _children;
};

class Document final : public IDocument {
public:
    explicit Document(boost::shared_ptr<IElement> root) : _root(std::move(root)) {}

    boost::shared_ptr<IElement> rootElement() const override { return _root; }

private:
    boost::shared_ptr<IElement> _root;
};

class Parser final : public IParser {
public:
    Parser() {
        if (!_expat)
            throw std::bad_alloc();
        XML_SetUserData(_expat.get(), this);
        XML_SetElementHandler(_expat.get(), handler<&Parser::openElement>, handler<&Parser::closeElement>);
        XML_SetCharacterDataHandler(_expat.get(), handler<&Parser::addText>);
        XML_SetEntityDeclHandler(_expat.get(), [](void* self, auto...) { handler<&Parser::countEntity>(self); });
        XML_SetBillionLaughsAttackProtectionActivationThreshold(_expat.get(), kFreeExpansionBytes);
    }

    bool parse(const void* data, unsigned length, bool last) override {
        QO_ASSERT(length <= INT_MAX);
        if (XML_Parse(_expat.get(), static_cast<const char*>(data), static_cast<int>(length), last) != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(_expat.get());
            const char* reason = _refusal ? _refusal : XML_ErrorString(code);
            em::report(this, code, String::printf("line %lu: %s", XML_GetCurrentLineNumber(_expat.get()), reason));
            return false;
        }
        if (last)
            _document = boost::make_shared<Document>(_root);
        return true;
    }

    boost::shared_ptr<IDocument> document() const override { return _document; }

private:
    /// Calls `member` for expat, through which no exception may pass.
    template <auto member, class... Argument>
    static void handler(void* self, Argument... arguments) noexcept {
        auto& parser = *static_cast<Parser*>(self);
        try {
            if (!parser._refusal)
                (parser.*member)(arguments...);
        } catch (const std::bad_alloc&) {
            parser.refuse("out of memory");
        }
    }

    void refuse(const char* reason) {
        _refusal = reason;
        XML_StopParser(_expat.get(), XML_FALSE);
    }

    void openElement(const char* name, const char** attributes) {
        if (_open.size() == kMaxDepth)
            return refuse("elements nest too deeply");
        endText();
        const auto element = boost::make_shared<Element>(name, attributes, _open.empty() ? nullptr : _open.back());
        if (_open.empty())
            _root = element;
        else
            _open.back()->add(element);
        _open.push_back(element);
    }

    void closeElement(const char*) {
        endText();
        _open.pop_back();
    }

    void addText(const char* text, int length) { _text.append(text, length); }

    void endText() {
        if (!_text.empty())
            _open.back()->add(boost::make_shared<Text>(std::exchange(_text, {})));
    }

    void countEntity() {
        if (++_entities > kMaxEntities)
            refuse("too many entities");
    }

    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> _expat{XML_ParserCreate(nullptr), XML_ParserFree};
    boost::shared_ptr<Element> _root;
    std::vector<boost::shared_ptr<Element>> _open; // outermost first
    std::string _text;                             // since the last tag
    unsigned _entities = 0;
    const char* _refusal = nullptr;
    boost::shared_ptr<IDocument> _document;
};

} // namespace

boost::shared_ptr<IParser> IParser::New() {
    return boost::make_shared<Parser>();
}

} // namespace qo::xml
