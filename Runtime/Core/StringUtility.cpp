#include "Runtime/Core/StringUtility.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static inline unsigned char FoldCase(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

static inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix != 0; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    if (suffixLength > textLength)
        return false;
    return std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    if (suffixLength > textLength)
        return false;
    const char* tail = text + textLength - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
        if (FoldCase(tail[i]) != FoldCase(suffix[i]))
            return false;
    return true;
}

int CompareCaseSensitive(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y)
        ++x, ++y;
    return int(*x) - int(*y);
}

int CompareCaseInsensitive(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && FoldCase(*x) == FoldCase(*y))
        ++x, ++y;
    return int(FoldCase(*x)) - int(FoldCase(*y));
}

int StringToInt(const char* text)
{
    // atoi leaves overflow undefined; strtol saturates, and the result is clamped to int.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

float ParseSimpleFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    double value = 0.0;
    while (IsDigit(*p))
        value = value * 10.0 + (*p++ - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 1.0;
        while (IsDigit(*p))
        {
            weight *= 0.1;
            value += (*p++ - '0') * weight;
        }
    }
    if (consumed != nullptr)
        *consumed = int(p - text);
    return float(negative ? -value : value);
}

std::string FormatIntDecimal(int value)
{
    return FormatString("%i", value);
}

std::string VFormatString(const char* format, va_list args)
{
    char buffer[kFormatStringBufferSize];
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    return std::string(buffer, size_t(written) < sizeof(buffer) ? size_t(written) : sizeof(buffer) - 1);
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

TempString FormatTempString(const char* format, ...)
{
    char buffer[kFormatStringBufferSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        return TempString();
    return TempString(buffer, size_t(written) < sizeof(buffer) ? size_t(written) : sizeof(buffer) - 1);
}

void BytesToHexChars(const void* bytes, size_t count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        *out++ = kDigits[in[i] >> 4];
        *out++ = kDigits[in[i] & 15];
    }
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string result(count * 2, '\0');
    BytesToHexChars(bytes, count, result.data());
    return result;
}

static int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool HexStringToBytes(const char* text, size_t byteCount, void* out)
{
    unsigned char* bytes = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < byteCount; ++i)
    {
        // The low digit is looked at only when the high one was valid, so a short text is never overrun.
        const int high = HexDigitValue(text[2 * i]);
        const int low = high < 0 ? -1 : HexDigitValue(text[2 * i + 1]);
        if (low < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

std::string ConcatCStrings(const char* a, const char* b)
{
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    std::string result;
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA).append(b, lengthB);
    return result;
}

std::string ConcatStringCString(const std::string& text, const char* tail)
{
    std::string result;
    const size_t tailLength = std::strlen(tail);
    result.reserve(text.size() + tailLength);
    result.append(text).append(tail, tailLength);
    return result;
}

TempString JoinWithSeparator(std::string_view first, std::string_view separator, std::string_view last)
{
    TempString result;
    result.reserve(first.size() + separator.size() + last.size());
    result.Append(first.data(), first.size());
    if (!first.empty() && !last.empty())
        result.Append(separator.data(), separator.size());
    result.Append(last.data(), last.size());
    return result;
}

std::string TrimCharacters(std::string_view text, std::string_view set)
{
    const size_t begin = text.find_first_not_of(set);
    if (begin == std::string_view::npos)
        return std::string();
    const size_t end = text.find_last_not_of(set);
    return std::string(text.substr(begin, end - begin + 1));
}

std::vector<std::string> SplitString(const char* bytes, size_t length, char separator)
{
    std::vector<std::string> pieces;
    SplitStringLimited(std::string_view(bytes, length), separator, 0, pieces);
    return pieces;
}

void SplitStringLimited(std::string_view text, char separator, int limit, std::vector<std::string>& out)
{
    int taken = 0;
    size_t position = 0;
    while (position < text.size())
    {
        if (limit > 0 && taken == limit - 1)
        {
            out.emplace_back(text.substr(position));
            return;
        }
        size_t end = text.find(separator, position);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > position)
        {
            out.emplace_back(text.substr(position, end - position));
            ++taken;
        }
        position = end + 1;
    }
}

static uint32_t ReleaseLetterCode(char letter)
{
    switch (FoldCase(static_cast<unsigned char>(letter)))
    {
    case 'a': return 0x4000;
    case 'b': return 0x6000;
    case 'd': return 0x2000;
    case 'f': return 0x8000;
    case 'r': return 0x8000;
    case 'p': return 0xA000;
    default: return 0;
    }
}

uint32_t PackVersionNumber(const char* version)
{
    if (version == nullptr || version[0] == 0)
        return 0;
    const char* p = version;
    auto digit = [](char c) -> uint32_t { return IsDigit(c) ? uint32_t(c - '0') : 0; };

    uint32_t major = digit(*p++);
    if (IsDigit(*p))
        major = major * 10 + digit(*p++);
    uint32_t minor = 0;
    uint32_t fix = 0;
    // A text that ends right after a '.' is never read past its end.
    if (*p == '.')
    {
        ++p;
        if (*p != 0)
            minor = digit(*p++);
        if (*p == '.')
        {
            ++p;
            if (*p != 0)
                fix = digit(*p++);
        }
    }
    // A version without a release letter is a final release.
    const char letter = *p != 0 ? *p++ : 'r';
    uint32_t build = 0;
    for (int i = 0; i < 3 && IsDigit(*p); ++i)
        build = build * 10 + digit(*p++);

    return (major / 10 % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (fix % 10) << 16 |
           ReleaseLetterCode(letter) | (build / 100 % 10) << 8 | (build / 10 % 10) << 4 | build % 10;
}
