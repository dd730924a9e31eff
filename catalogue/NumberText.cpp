// Numbers to and from text with "." as the decimal separator whatever the process locale: Qt sets
// the C library's locale from the environment, so nothing here may use strtod, printf or iostreams.
#include "catalogue/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <system_error>

namespace {

std::string_view TrimPlainSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upperCase)
{
    if (text.size() != upperCase.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upperCase[i])
            return false;
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number held as decimal digits: the value is (-1 if Negative) * Digits * 10^Exponent, where
// Digits has no leading zeros ("" stands for zero).
struct DecimalNumber {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// The exact decimal expansion of a finite double. Every double is a multiple of a power of two, so
// its expansion ends after at most 1074 fraction digits; asking to_chars for exactly as many fraction
// digits as the lowest bit needs gives every digit exactly, with nothing rounded.
DecimalNumber ExactDecimal(double value)
{
    DecimalNumber number;
    number.Negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return number;
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // The lowest bit of the 53-bit significand has the weight 2^(binaryExponent - 53), and 2^-n
    // needs n fraction digits; subnormals never need more than 1074.
    const int fractionDigits = std::clamp(53 - binaryExponent, 0, 1074);
    char buffer[310 + 1 + 1074 + 8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                                      fractionDigits);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t point = text.find('.');
    number.Digits.assign(text.substr(0, point));
    if (point != std::string_view::npos) {
        number.Digits.append(text.substr(point + 1));
        number.Exponent = -static_cast<int>(text.size() - point - 1);
    }
    const std::size_t firstNonZero = number.Digits.find_first_not_of('0');
    number.Digits.erase(0, firstNonZero == std::string::npos ? number.Digits.size() : firstNonZero);
    return number;
}

// The shortest decimal that reads back as the finite value: 16.4 rather than the exact
// 16.39999999999999857891452847979962825775146484375.
DecimalNumber ShortestDecimal(double value)
{
    DecimalNumber number;
    number.Negative = std::signbit(value);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    // "d.ddde[+-]pp"
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int power = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), power);
    for (const char c : mantissa)
        if (c != '.')
            number.Digits.push_back(c);
    number.Exponent = power - static_cast<int>(number.Digits.size()) + 1;
    const std::size_t firstNonZero = number.Digits.find_first_not_of('0');
    number.Digits.erase(0, firstNonZero == std::string::npos ? number.Digits.size() : firstNonZero);
    return number;
}

// Rounds, halves away from zero, so that no digit stands below 10^lowestExponent.
void RoundAt(DecimalNumber& number, int lowestExponent)
{
    if (number.Digits.empty() || number.Exponent >= lowestExponent)
        return;
    const int dropped = lowestExponent - number.Exponent;
    const int kept = static_cast<int>(number.Digits.size()) - dropped;
    bool roundUp = false;
    if (kept >= 0)
        roundUp = number.Digits[static_cast<std::size_t>(kept)] >= '5';
    // kept < 0: the whole number lies below 10^(lowestExponent - 1), less than half a unit there.
    number.Digits.resize(static_cast<std::size_t>(std::max(kept, 0)));
    number.Exponent = lowestExponent;
    if (roundUp) {
        int i = static_cast<int>(number.Digits.size()) - 1;
        while (i >= 0 && number.Digits[static_cast<std::size_t>(i)] == '9')
            number.Digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++number.Digits[static_cast<std::size_t>(i)];
        else
            number.Digits.insert(number.Digits.begin(), '1');
    }
    const std::size_t firstNonZero = number.Digits.find_first_not_of('0');
    number.Digits.erase(0, firstNonZero == std::string::npos ? number.Digits.size() : firstNonZero);
}

// The one rounding of both number forms: to the coarser of significantDigits significant digits and
// decimals decimals.
DecimalNumber RoundedDecimal(double value, int decimals, int significantDigits)
{
    DecimalNumber number = ExactDecimal(value);
    if (number.Digits.empty())
        return number;
    const int leadingExponent = number.Exponent + static_cast<int>(number.Digits.size()) - 1;
    RoundAt(number, std::max(leadingExponent - significantDigits + 1, -decimals));
    return number;
}

// Appends the rounded, non-zero number as "d.dddEp": at most significantDigits digits, trailing zeros
// dropped, a minus sign before the power only when it is negative.
void AppendScientific(std::string& text, const DecimalNumber& number, int significantDigits)
{
    const int leadingExponent = number.Exponent + static_cast<int>(number.Digits.size()) - 1;
    std::string_view significant(number.Digits);
    significant = significant.substr(0, std::min<std::size_t>(significant.find_last_not_of('0') + 1,
                                                              static_cast<std::size_t>(significantDigits)));
    text.push_back(significant.front());
    if (significant.size() > 1) {
        text.push_back('.');
        text.append(significant.substr(1));
    }
    text.push_back('E');
    char power[16];
    const auto result = std::to_chars(power, power + sizeof power, leadingExponent);
    text.append(power, result.ptr);
}

// Writes a rounded number: fixed with exactly decimals decimals and the whole part grouped by
// separator, or "d.dddEp" when the whole part would need more than significantDigits digits.
std::string FormatDecimal(const DecimalNumber& number, int decimals, int significantDigits,
                          std::string_view separator)
{
    std::string text;
    const bool isZero = number.Digits.empty();
    if (number.Negative && !isZero)
        text.push_back('-');
    const int digitCount = static_cast<int>(number.Digits.size());
    const int leadingExponent = isZero ? 0 : number.Exponent + digitCount - 1;

    if (leadingExponent + 1 > significantDigits) {
        AppendScientific(text, number, significantDigits);
        return text;
    }

    // Digit at position p (exponent) of the rounded number; positions outside the digits are 0.
    const auto digitAt = [&](int exponent) {
        const int index = digitCount - 1 - (exponent - number.Exponent);
        if (isZero || index < 0 || index >= digitCount)
            return '0';
        return number.Digits[static_cast<std::size_t>(index)];
    };
    const int wholeDigits = std::max(leadingExponent, 0) + 1;
    for (int exponent = wholeDigits - 1; exponent >= 0; --exponent) {
        text.push_back(digitAt(exponent));
        if (exponent > 0 && exponent % 3 == 0)
            text.append(separator);
    }
    if (decimals > 0) {
        text.push_back('.');
        for (int exponent = -1; exponent >= -decimals; --exponent)
            text.push_back(digitAt(exponent));
    }
    return text;
}

std::string NumberText(double value, int decimals, int significantDigits, std::string_view separator)
{
    if (std::isnan(value))
        return {};
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    decimals = std::max(decimals, 0);
    significantDigits = std::max(significantDigits, 1);
    return FormatDecimal(RoundedDecimal(value, decimals, significantDigits), decimals, significantDigits,
                         separator);
}

constexpr std::string_view NarrowNoBreakSpace = "\xE2\x80\xAF"; // U+202F in UTF-8

// The numbers' decimal point is always ".": a locale's "." between groups would read as one.
std::string UnambiguousSeparator(std::string separator)
{
    return separator == "." ? std::string(NarrowNoBreakSpace) : separator;
}

std::string& ThousandsSeparatorStorage()
{
    static std::string separator = UnambiguousSeparator(ThousandsSeparatorOfLocale(""));
    return separator;
}

} // namespace

std::optional<double> ParseFloat(std::string_view text)
{
    text = TrimPlainSpaces(text);
    if (EqualsIgnoringCase(text, "NAN"))
        return std::nan("");
    if (EqualsIgnoringCase(text, "INF") || EqualsIgnoringCase(text, "+INF"))
        return HUGE_VAL;
    if (EqualsIgnoringCase(text, "-INF"))
        return -HUGE_VAL;

    // Check the whole syntax first: from_chars alone would stop early ("1e"), take "inf" or
    // "nan(...)", and refuses a leading "+".
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t mantissaStart = i;
    std::size_t point = std::string_view::npos;
    int mantissaDigits = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && point == std::string_view::npos)
            point = i;
        else if (IsDigit(text[i]))
            ++mantissaDigits;
        else
            break;
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    const std::size_t mantissaEnd = i;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exponentNegative = text[i++] == '-';
        const std::size_t exponentStart = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
        if (i == exponentStart)
            return std::nullopt;
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // Most numbers in a set are plain decimals of a few digits. With at most 15 digits and no
    // exponent both the digits as a whole number and the power of ten are exact doubles, so one
    // division gives the correctly rounded value: the one from_chars gives, for less work.
    if (mantissaDigits <= 15 && mantissaEnd == text.size()) {
        static constexpr double PowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::uint64_t digits = 0;
        for (std::size_t k = mantissaStart; k < mantissaEnd; ++k)
            if (k != point)
                digits = digits * 10 + std::uint64_t(text[k] - '0');
        const std::size_t decimals = point == std::string_view::npos ? 0 : mantissaEnd - point - 1;
        const double value = double(digits) / PowersOfTen[decimals];
        return negative ? -value : value;
    }

    double value = 0;
    const auto result = std::from_chars(text.data() + mantissaStart, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports underflow and overflow alike. A value too small for a double is a number
        // (zero); one beyond the largest double is not. The decimal power of the leading non-zero
        // digit tells them apart.
        const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
        const std::size_t pointInMantissa =
            point == std::string_view::npos ? mantissa.size() : point - mantissaStart;
        const std::size_t leading = mantissa.find_first_of("123456789");
        const long long leadingPower = leading < pointInMantissa
            ? static_cast<long long>(pointInMantissa - leading) - 1
            : -static_cast<long long>(leading - pointInMantissa);
        if (leadingPower + exponent < 0)
            return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<long long> ParseInteger(std::string_view text)
{
    text = TrimPlainSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    // Parsing the magnitude as unsigned keeps the most negative value in range.
    unsigned long long magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec != std::errc())
        return std::nullopt;
    constexpr auto Largest = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (negative) {
        if (magnitude > Largest + 1)
            return std::nullopt;
        return magnitude == Largest + 1 ? std::numeric_limits<long long>::min()
                                        : -static_cast<long long>(magnitude);
    }
    if (magnitude > Largest)
        return std::nullopt;
    return static_cast<long long>(magnitude);
}

const std::string& ThousandsSeparator()
{
    return ThousandsSeparatorStorage();
}

void SetThousandsSeparator(std::string separator)
{
    ThousandsSeparatorStorage() = UnambiguousSeparator(std::move(separator));
}

std::string ThousandsSeparatorOfLocale(const char* localeName)
{
    // A locale object of our own: setlocale would change the whole process's number format.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return {};
    const char* separator = nl_langinfo_l(THOUSEP, locale);
    std::string result = separator ? separator : "";
    freelocale(locale);
    return result;
}

std::string GroupedNumberText(double value, int decimals, int significantDigits)
{
    return NumberText(value, decimals, significantDigits, ThousandsSeparator());
}

std::string ShortestGroupedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return NumberText(value, 0, 1, {});
    decimals = std::max(decimals, 0);
    DecimalNumber number = ShortestDecimal(value);
    RoundAt(number, -decimals);
    return FormatDecimal(number, decimals, std::numeric_limits<int>::max(), ThousandsSeparator());
}

std::string ShortestScientificText(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return NumberText(value, 0, 1, {});
    DecimalNumber number = ShortestDecimal(value);
    if (number.Digits.empty())
        return "0";
    const int leadingExponent = number.Exponent + static_cast<int>(number.Digits.size()) - 1;
    significantDigits = std::max(significantDigits, 1);
    RoundAt(number, leadingExponent - significantDigits + 1);
    std::string text = number.Negative ? "-" : "";
    AppendScientific(text, number, significantDigits);
    return text;
}

std::string ValueLabelText(double value, int precision)
{
    return NumberText(value, 2, precision, {});
}
