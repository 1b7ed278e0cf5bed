#include "Kits/Qorvax/Convert.h"

#include "Kits/Qorvax/Exception.h"

#include <string>

namespace qorvax
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

[[noreturn]] void BadBase64()
{
    RaiseFormat("The input is not a valid Base-64 string as it contains a non-base 64 character, more than two "
                "padding characters, or an illegal character among the padding characters.");
}

int SextetOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}
} // namespace

String* Convert::ToBase64String(Array<uint8_t>* bytes)
{
    if (!bytes)
        RaiseArgumentNull("inArray");
    const uint8_t* data = bytes->Data();
    const size_t size = bytes->GetLength();
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3)
    {
        const size_t left = size - i;
        const uint32_t group = uint32_t(data[i]) << 16 | (left > 1 ? uint32_t(data[i + 1]) << 8 : 0u) |
                               (left > 2 ? uint32_t(data[i + 2]) : 0u);
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return StringNew(text);
}

Array<uint8_t>* Convert::FromBase64String(const String* text)
{
    if (!text)
        RaiseArgumentNull("s");
    std::u16string kept;
    kept.reserve(size_t(text->GetLength()));
    for (char16_t c : text->View())
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            kept += c;
    if (kept.size() % 4 != 0)
        BadBase64();
    size_t padding = 0;
    while (padding < 2 && padding < kept.size() && kept[kept.size() - 1 - padding] == u'=')
        ++padding;
    const size_t digits = kept.size() - padding;
    Array<uint8_t>* bytes = NewArray<uint8_t>(intptr_t(kept.size() / 4 * 3 - padding));
    uint8_t* out = bytes->Data();
    uint32_t group = 0;
    for (size_t i = 0; i < digits; ++i)
    {
        const int sextet = SextetOf(kept[i]);
        if (sextet < 0)
            BadBase64(); // also a third '=' or one before the end
        group = group << 6 | uint32_t(sextet);
        if (i % 4 == 3)
        {
            *out++ = uint8_t(group >> 16);
            *out++ = uint8_t(group >> 8);
            *out++ = uint8_t(group);
            group = 0;
        }
    }
    if (padding == 1)
    {
        group <<= 6;
        *out++ = uint8_t(group >> 16);
        *out++ = uint8_t(group >> 8);
    }
    else if (padding == 2)
    {
        group <<= 12;
        *out++ = uint8_t(group >> 16);
    }
    return bytes;
}
} // namespace qorvax
