#include "Kits/Qorvax/Format.h"

#include "Kits/Qorvax/Exception.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qorvax
{

namespace
{

std::string Group(std::string digits)
{
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i)
    {
        if (i && (n - i) % 3 == 0)
            out += ',';
        out += digits[size_t(i)];
    }
    return out;
}

// Splits "F2" into 'F' and 2; -1 when no precision was given.
bool StandardFormat(std::string_view format, char& letter, int& precision)
{
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0])))
        return false;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    precision = -1;
    if (format.size() > 1)
    {
        int value = 0;
        for (char c : format.substr(1))
        {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
            value = value * 10 + (c - '0');
            if (value > 99)
                return false;
        }
        precision = value;
    }
    return true;
}

std::string Fixed(double value, int decimals, bool grouping)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
    std::string text = buffer;
    if (grouping)
    {
        size_t dot = text.find('.');
        text = Group(text.substr(0, dot)) + (dot == std::string::npos ? "" : text.substr(dot));
    }
    bool negative = std::signbit(value) && text.find_first_not_of("0.,") != std::string::npos;
    if (negative)
        text.insert(text.begin(), '-');
    return text;
}

// Whole numbers in the fixed and number formats digit for digit: through a double, those past 2^53
// would come out rounded.
std::string FixedInteger(int64_t value, int decimals, bool grouping)
{
    const uint64_t magnitude = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
    std::string text = std::to_string(magnitude);
    if (grouping)
        text = Group(text);
    if (decimals > 0)
        text += '.' + std::string(size_t(decimals), '0');
    if (value < 0)
        text.insert(text.begin(), '-');
    return text;
}

std::string General(double value, int precision)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", precision, value);
    std::string text = buffer;
    if (text == "-0")
        text.assign(1, '0');
    return text;
}

std::string Exponential(double value, int precision, char letter)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, letter == 'E' ? "%.*E" : "%.*e", precision, value);
    // Three exponent digits, as the managed runtime writes them.
    std::string text = buffer;
    size_t e = text.find_first_of("eE");
    std::string exponent = text.substr(e + 2);
    while (exponent.size() < 3)
        exponent.insert(exponent.begin(), '0');
    return text.substr(0, e + 2) + exponent;
}

// Custom patterns: integer digits ('0' forced, '#' optional), ',' grouping, '.' and decimals.
std::string Custom(double value, std::string_view format)
{
    size_t dot = format.find('.');
    std::string_view integral = format.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : format.substr(dot + 1);
    int forced = 0, optional = 0, minInteger = 0;
    for (char c : fraction)
        if (c == '0')
            ++forced;
        else if (c == '#')
            ++optional;
    for (char c : integral)
        if (c == '0')
            ++minInteger;
    bool grouping = integral.find(',') != std::string_view::npos;
    std::string text = Fixed(value, forced + optional, false);
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
    while (static_cast<int>(decimals.size()) > forced && !decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    if (whole == "0" && minInteger == 0)
        whole.clear();
    while (static_cast<int>(whole.size()) < minInteger)
        whole.insert(whole.begin(), '0');
    if (grouping && !whole.empty())
        whole = Group(whole);
    std::string out = whole;
    if (!decimals.empty())
    {
        out += '.';
        out += decimals;
    }
    if (out.empty())
        out.assign(1, '0');
    if (negative)
        out.insert(out.begin(), '-');
    return out;
}

bool IsCustom(std::string_view format)
{
    for (char c : format)
        if (c != '0' && c != '#' && c != ',' && c != '.')
            return false;
    return !format.empty();
}

[[noreturn]] void BadFormat()
{
    RaiseFormat("Input string was not in a correct format.");
}

} // namespace

std::string FormatInt64(int64_t value, std::string_view format)
{
    if (format.empty() || format == "G" || format == "g")
        return std::to_string(value);
    char letter;
    int precision;
    if (!StandardFormat(format, letter, precision))
    {
        if (IsCustom(format))
            return Custom(static_cast<double>(value), format);
        BadFormat();
    }
    switch (letter)
    {
    case 'D':
    {
        uint64_t magnitude = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
        std::string digits = std::to_string(magnitude);
        while (static_cast<int>(digits.size()) < precision)
            digits.insert(digits.begin(), '0');
        if (value < 0)
            digits.insert(digits.begin(), '-');
        return digits;
    }
    case 'X':
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, format[0] == 'x' ? "%llx" : "%llX",
                      static_cast<unsigned long long>(value));
        std::string digits = buffer;
        while (static_cast<int>(digits.size()) < precision)
            digits.insert(digits.begin(), '0');
        return digits;
    }
    case 'G':
        return std::to_string(value);
    case 'F':
        return FixedInteger(value, precision < 0 ? 2 : precision, false);
    case 'N':
        return FixedInteger(value, precision < 0 ? 2 : precision, true);
    default:
        return FormatDouble(static_cast<double>(value), format, 15);
    }
}

std::string FormatUInt64(uint64_t value, std::string_view format)
{
    if (format.empty() || format == "G" || format == "D")
        return std::to_string(value);
    if (value <= uint64_t(INT64_MAX))
        return FormatInt64(static_cast<int64_t>(value), format);
    return FormatDouble(static_cast<double>(value), format, 20);
}

std::string FormatDouble(double value, std::string_view format, int precision)
{
    if (format.empty() || format == "G" || format == "g")
        return General(value, precision);
    if (format == "R" || format == "r")
    {
        for (int p = precision; p <= 17; ++p)
        {
            std::string text = General(value, p);
            if (std::strtod(text.c_str(), nullptr) == value || std::isnan(value))
                return text;
        }
        return General(value, 17);
    }
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char letter;
    int digits;
    if (!StandardFormat(format, letter, digits))
    {
        if (IsCustom(format))
            return Custom(value, format);
        BadFormat();
    }
    switch (letter)
    {
    case 'F':
        return Fixed(value, digits < 0 ? 2 : digits, false);
    case 'N':
        return Fixed(value, digits < 0 ? 2 : digits, true);
    case 'P':
        return Fixed(value * 100.0, digits < 0 ? 2 : digits, true) + " %";
    case 'E':
        return Exponential(value, digits < 0 ? 6 : digits, format[0]);
    case 'G':
        return General(value, digits <= 0 ? precision : digits);
    default:
        BadFormat();
    }
}

bool TryParseInt64(std::string_view text, int64_t min, int64_t max, int64_t& out)
{
    text = TrimWhiteSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
    {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (negative)
    {
        if (magnitude > uint64_t(INT64_MAX) + 1)
            return false;
        int64_t value = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
        if (value < min)
            return false;
        out = value;
        return true;
    }
    if (magnitude > uint64_t(INT64_MAX) || static_cast<int64_t>(magnitude) > max)
        return false;
    out = static_cast<int64_t>(magnitude);
    return true;
}

bool TryParseUInt64(std::string_view text, uint64_t max, uint64_t& out)
{
    text = TrimWhiteSpace(text);
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return false;
    out = value;
    return true;
}

bool TryParseDouble(std::string_view text, double& out)
{
    text = TrimWhiteSpace(text);
    if (text == "NaN")
    {
        out = NAN;
        return true;
    }
    if (text == "Infinity" || text == "-Infinity")
    {
        out = text[0] == '-' ? -INFINITY : INFINITY;
        return true;
    }
    std::string clean;
    for (char c : text)
        if (c != ',')
            clean += c;
    if (clean.empty() || (clean[0] == '+' && clean.size() > 1 && clean[1] != '-'))
        clean = clean.empty() ? clean : clean.substr(clean[0] == '+' ? 1 : 0);
    for (char c : clean)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return false;
    if (clean.empty())
        return false;
    auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), out);
    return error == std::errc() && end == clean.data() + clean.size();
}

std::string_view TrimWhiteSpace(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace qorvax
