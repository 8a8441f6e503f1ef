// The values that need no heap.
#include <qo/js.h>

#include <boost/make_shared.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qo::js {
namespace {

/// ECMA-262 5.1, 9.8.1.
std::string numberToText(double number) {
    // Inclusive limits: 1e20 has point 21 and is written out in full, 1e21 gives "1e+21"; 1e-6 has
    // point -5 and gives "0.000001", 1e-7 gives "1e-7".
    constexpr int kMostPlainDigits = 21;
    constexpr int kMostLeadingZeros = 5;

    if (std::isnan(number))
        return "NaN";
    if (number < 0)
        return '-' + numberToText(-number);
    if (std::isinf(number))
        return "Infinity";

    char buffer[32];
    // Gives the fewest digits that read back as the same number, which the buffer has ample room
    // for. Negative zero passes the test for negatives above, so abs drops its sign and it reads
    // "0".
    const std::string scientific(
        buffer, std::to_chars(buffer, std::end(buffer), std::abs(number), std::chars_format::scientific).ptr);
    const std::string mantissa = scientific.substr(0, scientific.find('e'));
    // For 1234.5 the text is "1.2345e+03": the mantissa is "1.2345", the exponent 3 and the point
    // 4. Going through an integer also drops the exponent's leading zero.
    const int exponent = std::stoi(scientific.substr(mantissa.size() + 1));
    const int point = exponent + 1; // how many digits stand before the decimal point
    if (point > kMostPlainDigits || -point > kMostLeadingZeros)
        return mantissa + (exponent < 0 ? "e" : "e+") + std::to_string(exponent);

    std::string digits = mantissa;
    std::erase(digits, '.');
    // 0.00012 has digits "12" and point -3, so three zeros go between "0." and the digits.
    if (point <= 0)
        return std::string("0.").append(-point, '0').append(digits);
    // 1234.5 has digits "12345" and point 4, so the decimal point goes in before the 5.
    if (point < std::ssize(digits))
        return digits.insert(point, 1, '.');
    // 1200 has digits "12" and point 4, so two zeros are added.
    return digits.append(point - digits.size(), '0');
}

/// ECMA-262 5.1, 9.3.1, but a magnitude beyond the range of numbers is not a number.
double textToNumber(const String& text) {
    // Kept in a variable because digits only views its characters.
    const String trimmed = text.toTrimed();
    std::string_view digits = trimmed.str();
    if (digits.empty())
        return 0;

    // Looks at the very start, so a signed "-0x10" is taken as decimal and fails below on its "x".
    const bool hexadecimal = digits.starts_with("0x") || digits.starts_with("0X");
    const double sign = digits.starts_with('-') ? -1 : 1;
    digits.remove_prefix(hexadecimal ? 2 : digits.starts_with('-') || digits.starts_with('+'));
    if (!hexadecimal && digits == "Infinity")
        return sign * INFINITY;
    // One sign is already gone, but from_chars would take a further minus, so "--5" is refused
    // here. The list of characters also keeps out "inf" and "nan", which from_chars would read.
    if (digits.starts_with('-') ||
        digits.find_first_not_of(hexadecimal ? "0123456789abcdefABCDEF" : "0123456789.eE+-") != digits.npos)
        return NAN;

    // Stays NaN when from_chars stores nothing: for a bare "0x" or "-", where the end is reached
    // at once, and for "1e999", which is out of range.
    double number = NAN;
    const char* end = digits.data() + digits.size();
    const auto format = hexadecimal ? std::chars_format::hex : std::chars_format::general;
    // Text left over, as the "e" of "5e", means that the whole was not a number.
    return std::from_chars(digits.data(), end, number, format).ptr == end ? sign * number : NAN;
}

class Undefined final : public IUndefined {
public:
    bool toBoolean() const override { return false; }
    double toNumber() const override { return NAN; }
    String toString() const override { return "undefined"; }
};

class Null final : public INull {
public:
    bool toBoolean() const override { return false; }
    double toNumber() const override { return 0; }
    String toString() const override { return "null"; }
};

class Boolean final : public IBoolean {
public:
    explicit Boolean(bool value) : _value(value) {}

    bool toBoolean() const override { return _value; }
    double toNumber() const override { return _value; }
    String toString() const override { return _value ? "true" : "false"; }

private:
    bool _value;
};

class Number final : public INumber {
public:
    explicit Number(double value) : _value(value) {}

    // NaN differs from 0, so it needs a test of its own to count as false.
    bool toBoolean() const override { return _value != 0 && !std::isnan(_value); }
    double toNumber() const override { return _value; }
    String toString() const override { return numberToText(_value); }

private:
    double _value;
};

class Text final : public IString {
public:
    explicit Text(String value) : _value(std::move(value)) {}

    // Goes by length alone, so "0" and "false" are true.
    bool toBoolean() const override { return !_value.empty(); }
    double toNumber() const override { return textToNumber(_value); }
    String toString() const override { return _value; }

private:
    String _value;
};

} // namespace

// Makes a new object at each call, so comparing pointers does not tell whether a value is
// undefined; its type does.
boost::shared_ptr<IUndefined> IUndefined::New() {
    return boost::make_shared<Undefined>();
}

boost::shared_ptr<INull> INull::New() {
    return boost::make_shared<Null>();
}

boost::shared_ptr<IBoolean> IBoolean::New(bool value) {
    return boost::make_shared<Boolean>(value);
}

boost::shared_ptr<INumber> INumber::New(double value) {
    return boost::make_shared<Number>(value);
}

boost::shared_ptr<IString> IString::New(const String& value) {
    return boost::make_shared<Text>(value);
}

} // namespace qo::js
