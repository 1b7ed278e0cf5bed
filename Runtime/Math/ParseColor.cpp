#include "Runtime/Math/ParseColor.h"

#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

// Matched in this order; the first match wins.
const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},        {"cyan", 0, 255, 255},        {"blue", 0, 0, 255},     {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},   {"yellow", 255, 255, 0}, {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},  {"white", 255, 255, 255},     {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},        {"orange", 255, 165, 0},      {"brown", 165, 42, 42},  {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},      {"olive", 128, 128, 0},       {"navy", 0, 0, 128},     {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255},
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const char* text, size_t length, const char* name)
{
    if (std::strlen(name) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (ToLowerAscii(text[i]) != name[i])
            return false;
    return true;
}

bool ParseHexColor(const char* text, size_t length, ColorRGBA32& out)
{
    if (length != 4 && length != 5 && length != 7 && length != 9)
        return false;
    int digits[8];
    size_t count = 0;
    for (size_t i = 1; i < length; ++i)
    {
        const int v = HexValue(text[i]);
        if (v < 0)
            return false;
        digits[count++] = v;
    }
    // Short forms write every digit twice.
    if (count <= 4)
    {
        for (size_t i = count; i-- > 0;)
            digits[2 * i] = digits[2 * i + 1] = digits[i];
        count *= 2;
    }
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < count / 2; ++i)
        bytes[i] = uint8_t(digits[2 * i] * 16 + digits[2 * i + 1]);
    out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
} // namespace

bool ParseColor(const char* text, size_t length, ColorRGBA32& out)
{
    out = ColorRGBA32(0xFFFFFFFFu);
    if (text == nullptr)
        return false;
    if (length > 0 && text[0] == '#')
        return ParseHexColor(text, length, out);
    for (const NamedColor& named : kNamedColors)
    {
        if (EqualsIgnoringCase(text, length, named.name))
        {
            out = ColorRGBA32(named.r, named.g, named.b, 255);
            return true;
        }
    }
    return false;
}

bool ParseColor(const char* text, ColorRGBA32& out)
{
    return ParseColor(text, text == nullptr ? 0 : std::strlen(text), out);
}
