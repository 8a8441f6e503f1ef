#include <qo/string.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>

namespace qo {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

unsigned char lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

struct CodePoint {
    char32_t value;
    size_t bytes;
};

/// The character at the front of `text`, unless its encoding is broken, overlong or outside Unicode.
std::optional<CodePoint> decodeUtf8(std::string_view text) {
    const auto lead = static_cast<uint8_t>(text.front());
    const size_t bytes = std::countl_one(lead);
    if (bytes == 0)
        return CodePoint{lead, 1};
    if (bytes == 1 || bytes > std::min<size_t>(4, text.size()))
        return {};

    char32_t value = lead & (0x7F >> bytes);
    for (const char next : text.substr(1, bytes - 1)) {
        if ((next & 0xC0) != 0x80)
            return {};
        value = value << 6 | (next & 0x3F);
    }
    constexpr char32_t kLeastOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < kLeastOfLength[bytes] || value > 0x10FFFF || surrogate)
        return {};
    return CodePoint{value, bytes};
}

} // namespace

String::String(const char* text, unsigned length) {
    if (text)
        _text = length == kToNul ? std::string_view(text) : std::string_view(text, length);
}

String String::printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text(std::max(0, std::vsnprintf(nullptr, 0, format, arguments)), '\0');
    va_end(arguments);

    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

String& String::append(const String& text) {
    _text += text._text;
    return *this;
}

int String::compare(const String& other, bool ignoreCase) const {
    return ignoreCase ? toLower()._text.compare(other.toLower()._text) : _text.compare(other._text);
}

String String::toLower() const {
    String result = *this;
    std::ranges::transform(_text, result._text.begin(), lower);
    return result;
}

String String::toTrimed() const {
    const size_t first = _text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return {};
    return _text.substr(first, _text.find_last_not_of(kWhiteSpace) + 1 - first);
}

TArray<String> String::tokenise(const String& separators, bool skipEmpty, bool trim) const {
    TArray<String> pieces;
    for (size_t start = 0; start <= _text.size();) {
        const size_t end = std::min(_text.find_first_of(separators._text, start), _text.size());
        String piece = _text.substr(start, end - start);
        if (trim)
            piece = piece.toTrimed();
        if (!skipEmpty || !piece.empty())
            pieces.push_back(std::move(piece));
        start = end + 1;
    }
    return pieces;
}

int String::toInteger(int radix) const {
    return static_cast<int>(std::clamp<long long>(std::strtoll(cstr(), nullptr, radix), INT_MIN, INT_MAX));
}

unsigned String::toUnsigned(int radix) const {
    return static_cast<unsigned>(std::clamp<long long>(std::strtoll(cstr(), nullptr, radix), 0, UINT_MAX));
}

std::u16string String::toUtf16() const {
    std::u16string units;
    for (std::string_view rest = _text; !rest.empty();) {
        const auto [value, bytes] = decodeUtf8(rest).value_or(CodePoint{0xFFFD, 1});
        if (value < 0x10000) {
            units += static_cast<char16_t>(value);
        } else {
            units += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        }
        rest.remove_prefix(bytes);
    }
    return units;
}

std::ostream& operator<<(std::ostream& stream, const String& text) {
    return stream << text.str();
}

ByteArray::ByteArray(const void* bytes, unsigned size)
    : _bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}

uint8_t* ByteArray::getBuffer(unsigned size) {
    if (size > _bytes.size())
        _bytes.resize(size);
    return data();
}

String ByteArray::toHex() const {
    String digits;
    for (const uint8_t byte : _bytes)
        digits.append(String::printf("%02x", byte));
    return digits;
}

} // namespace qo
