#include "Kits/Qorvax/Encoding.h"

#include <cctype>

#include "Kits/Qorvax/Text.h"

namespace qorvax
{
namespace
{
constexpr int32_t kUTF8 = 65001;
constexpr int32_t kASCII = 20127;
constexpr int32_t kLatin1 = 28591;
constexpr int32_t kUTF16LE = 1200;
constexpr int32_t kUTF16BE = 1201;

struct EncodingName
{
    const char* name;
    int32_t codePage;
};
// The first name of each code page is its web name.
const EncodingName kEncodingNames[] = {
    {"utf-8", kUTF8},           {"utf8", kUTF8},          {"us-ascii", kASCII},         {"ascii", kASCII},
    {"ansi_x3.4-1968", kASCII}, {"iso-8859-1", kLatin1},  {"latin1", kLatin1},          {"iso_8859-1", kLatin1},
    {"utf-16", kUTF16LE},       {"utf-16le", kUTF16LE},   {"unicode", kUTF16LE},        {"utf-16be", kUTF16BE},
};

Encoding* NewEncoding(int32_t codePage)
{
    auto* encoding = static_cast<Encoding*>(ObjectNew(ClassOf<Encoding>()));
    encoding->m_CodePage = codePage;
    return encoding;
}
} // namespace

std::string Encoding::Encode(std::u16string_view text) const
{
    if (m_CodePage == kUTF8) return Utf16ToUtf8(text);
    std::string bytes;
    const bool wide = m_CodePage == kUTF16LE || m_CodePage == kUTF16BE;
    bytes.reserve(text.size() * (wide ? 2 : 1));
    for (char16_t c : text)
    {
        if (wide)
        {
            const char high = char(c >> 8), low = char(c & 0xFF);
            bytes += m_CodePage == kUTF16LE ? low : high;
            bytes += m_CodePage == kUTF16LE ? high : low;
        }
        else
            bytes += c <= (m_CodePage == kASCII ? 0x7F : 0xFF) ? char(c) : '?';
    }
    return bytes;
}

size_t Encoding::DecodedLength(std::string_view bytes) const
{
    if (m_CodePage == kUTF16LE || m_CodePage == kUTF16BE) return bytes.size() / 2 + bytes.size() % 2;
    return bytes.size();
}

void Encoding::DecodeSingleOrWide(std::string_view bytes, char16_t* out) const
{
    if (m_CodePage == kUTF16LE || m_CodePage == kUTF16BE)
    {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            const uint8_t first = uint8_t(bytes[i]), second = uint8_t(bytes[i + 1]);
            *out++ = m_CodePage == kUTF16LE ? char16_t(first | second << 8) : char16_t(second | first << 8);
        }
        if (bytes.size() % 2 != 0) *out = u'\uFFFD';
        return;
    }
    for (char byte : bytes)
        *out++ = m_CodePage == kASCII && uint8_t(byte) > 0x7F ? u'?' : char16_t(uint8_t(byte));
}

std::u16string Encoding::Decode(std::string_view bytes) const
{
    if (m_CodePage == kUTF8) return Utf8ToUtf16(bytes);
    std::u16string text(DecodedLength(bytes), u'\0');
    DecodeSingleOrWide(bytes, text.data());
    return text;
}

Array<uint8_t>* Encoding::GetBytes(String* text)
{
    const std::string bytes = Encode(RequireText(text, "s"));
    auto* array = NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return array;
}

// Decoded straight into the new string: a long text (a downloaded body) is held once as bytes and
// once as text, never in a copy between.
String* Encoding::GetString(Array<uint8_t>* bytes)
{
    if (bytes == nullptr) RaiseArgumentNull("bytes");
    const std::string_view view(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length()));
    if (m_CodePage == kUTF8) return StringNewLength(view.data(), view.size());
    String* text = StringAllocate(int32_t(DecodedLength(view)));
    DecodeSingleOrWide(view, text->GetMutableChars());
    return text;
}

String* Encoding::get_WebName()
{
    for (const EncodingName& entry : kEncodingNames)
        if (entry.codePage == m_CodePage) return StringNew(entry.name);
    return StringNew("utf-8");
}

Encoding* Encoding::get_UTF8()
{
    return NewEncoding(kUTF8);
}

Encoding* Encoding::get_ASCII()
{
    return NewEncoding(kASCII);
}

Encoding* Encoding::get_Unicode()
{
    return NewEncoding(kUTF16LE);
}

Encoding* Encoding::GetEncoding(String* name)
{
    RequireText(name, "name");
    std::string wanted = StringToUTF8(name);
    for (char& c : wanted)
        c = char(std::tolower(uint8_t(c)));
    for (const EncodingName& entry : kEncodingNames)
        if (wanted == entry.name) return NewEncoding(entry.codePage);
    RaiseArgument("'" + wanted + "' is not a supported encoding name.");
}
} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::Encoding);
