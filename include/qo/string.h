// Text and bytes as plain values: a changed copy leaves the other copies alone.
#pragma once

#include <qo/base.h>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qo {

template <class T>
using TArray = std::vector<T>;

/// UTF-8 text. Case and white space are those of ASCII, whatever the locale.
class QO_API String {
public:
    static constexpr unsigned kToNul = 0xFFFFFFFF;

    String() = default;
    String(const char* text, unsigned length = kToNul);
    String(std::string text) : _text(std::move(text)) {}
    explicit String(std::string_view text) : _text(text) {}

    [[gnu::format(printf, 1, 2)]] static String printf(const char* format, ...);

    bool empty() const { return _text.empty(); }
    /// In bytes.
    unsigned length() const { return static_cast<unsigned>(_text.size()); }
    const char* cstr() const { return _text.c_str(); }
    const std::string& str() const { return _text; }

    String& append(const String& text);
    friend String operator+(String left, const String& right) { return std::move(left.append(right)); }

    /// Negative, zero or positive as this text sorts before, with or after `other`.
    int compare(const String& other, bool ignoreCase) const;
    friend bool operator==(const String&, const String&) = default;
    friend std::strong_ordering operator<=>(const String& left, const String& right) {
        return left._text <=> right._text;
    }

    String toLower() const;
    /// Without white space at either end.
    String toTrimed() const;

    /// The pieces between any of the characters of `separators`, each trimmed first if `trim` is set.
    TArray<String> tokenise(const String& separators, bool skipEmpty, bool trim) const;

    // The number at the start of the trimmed text: 0 when there is none, the type's limit when it does not fit.
    int toInteger(int radix = 10) const;
    unsigned toUnsigned(int radix = 10) const;

    /// The UTF-16 code units. A byte that is not part of valid UTF-8 becomes U+FFFD.
    std::u16string toUtf16() const;

private:
    std::string _text;
};

QO_API std::ostream& operator<<(std::ostream& stream, const String& text);

class QO_API ByteArray {
public:
    ByteArray() = default;
    /// `size` zeros.
    explicit ByteArray(unsigned size) : _bytes(size) {}
    ByteArray(const void* bytes, unsigned size);

    bool empty() const { return _bytes.empty(); }
    unsigned size() const { return static_cast<unsigned>(_bytes.size()); }
    const uint8_t* data() const { return _bytes.data(); }
    uint8_t* data() { return _bytes.data(); }
    std::span<const uint8_t> bytes() const { return _bytes; }

    /// Grows the array to at least `size` bytes, keeping those that it holds, and returns its data.
    uint8_t* getBuffer(unsigned size);
    void resize(unsigned size) { _bytes.resize(size); }
    void clear() { _bytes.clear(); }

    /// Two lower-case digits a byte.
    String toHex() const;

    friend bool operator==(const ByteArray&, const ByteArray&) = default;

private:
    std::vector<uint8_t> _bytes;
};

} // namespace qo
