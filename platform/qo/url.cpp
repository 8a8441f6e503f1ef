#include <qo/url.h>

#include <uriparser/Uri.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace qo {
namespace {

// What may stand unencoded beside letters and digits (RFC 3986, 3.3 to 3.5).
constexpr std::string_view kPathMarks = "-._~!$&'()*+,;=:@/";
constexpr std::string_view kReferenceMarks = "-._~!$&'()*+,;=:@/?";

/// The byte that the "%XX" at the front of `text` stands for.
std::optional<char> escapeAt(std::string_view text) {
    uint8_t byte = 0;
    if (text.size() < 3 || text[0] != '%' || std::from_chars(&text[1], &text[1] + 2, byte, 16).ptr != &text[1] + 2)
        return {};
    return static_cast<char>(byte);
}

enum class Escapes { Keep, Encode };

std::string percentEncode(std::string_view text, std::string_view marks, Escapes escapes) {
    std::string encoded;
    for (; !text.empty(); text.remove_prefix(1)) {
        const char c = text.front();
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alphanumeric || marks.find(c) != marks.npos || (escapes == Escapes::Keep && escapeAt(text)))
            encoded += c;
        else
            encoded += String::printf("%%%02X", static_cast<uint8_t>(c)).str();
    }
    return encoded;
}

String percentDecode(std::string_view text) {
    std::string decoded;
    while (!text.empty()) {
        const auto escaped = escapeAt(text);
        decoded += escaped.value_or(text.front());
        text.remove_prefix(escaped ? 3 : 1);
    }
    return decoded;
}

/// uriparser's record, which points into the text that it was parsed from.
class Uri {
public:
    Uri() = default;
    ~Uri() { uriFreeUriMembersA(&_uri); }
    Uri(const Uri&) = delete;
    Uri& operator=(const Uri&) = delete;

    bool parse(const std::string& text) { return uriParseSingleUriA(&_uri, text.c_str(), nullptr) == URI_SUCCESS; }
    bool hasScheme() const { return _uri.scheme.first != nullptr; }
    bool normalize() { return uriNormalizeSyntaxA(&_uri) == URI_SUCCESS; }

    bool resolve(const Uri& reference, const Uri& base) {
        return uriAddBaseUriA(&_uri, &reference._uri, &base._uri) == URI_SUCCESS;
    }

    std::string text() const {
        int length = 0;
        uriToStringCharsRequiredA(&_uri, &length);
        std::string text(length, '\0');
        uriToStringA(text.data(), &_uri, length + 1, nullptr);
        return text;
    }

private:
    UriUriA _uri{};
};

/// The absolute, normalised form of a reference that has no fragment.
std::optional<std::string> resolve(const std::string& text, const std::string& baseText) {
    Uri reference;
    if (!reference.parse(text))
        return {};
    if (reference.hasScheme())
        return reference.normalize() ? std::optional(reference.text()) : std::nullopt;

    Uri base;
    Uri resolved;
    if (!base.parse(baseText) || !resolved.resolve(reference, base) || !resolved.normalize())
        return {};
    return resolved.text();
}

/// The path in what follows a URL's scheme: behind the authority, before the query.
std::string_view pathOf(std::string_view rest) {
    rest = rest.substr(0, rest.find('?'));
    if (rest.starts_with("//"))
        rest.remove_prefix(std::min(rest.find('/', 2), rest.size()));
    return rest;
}

} // namespace

URL::URL(const String& text, const URL& base) {
    const std::string_view whole = text.str();
    const size_t hash = whole.find('#');
    if (hash != whole.npos)
        _fragment = percentEncode(whole.substr(hash + 1), kReferenceMarks, Escapes::Keep);

    const std::string reference = percentEncode(whole.substr(0, hash), kReferenceMarks, Escapes::Keep);
    const auto absolute = resolve(reference, base._document.str());
    _document = absolute.value_or(reference);

    std::string_view rest = _document.str();
    if (absolute) {
        _scheme = String(rest.substr(0, rest.find(':')));
        rest.remove_prefix(_scheme.length() + 1);
    }
    _path = String(pathOf(rest));
}

URL URL::fromPath(const String& path) {
    return URL("file://" + percentEncode(path.str(), kPathMarks, Escapes::Encode));
}

String URL::getPath() const {
    return percentDecode(_path.str());
}

String URL::getFragment() const {
    return percentDecode(_fragment.str());
}

void URL::setFragment(const String& fragment) {
    _fragment = percentEncode(fragment.str(), kReferenceMarks, Escapes::Encode);
}

String URL::toString(bool decode) const {
    const String text = _fragment.empty() ? _document : _document + "#" + _fragment;
    return decode ? percentDecode(text.str()) : text;
}

} // namespace qo
