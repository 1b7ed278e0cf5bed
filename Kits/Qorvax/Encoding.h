#pragma once
// System.Text.Encoding for the code pages scripts name: UTF-8, US-ASCII, ISO-8859-1 and UTF-16
// in either byte order. Characters an encoding cannot hold become '?'; bytes it cannot read
// become U+FFFD (UTF-8, UTF-16) or '?' (ASCII).
#include "Kits/Qorvax/Qorvax.h"

#include <string>
#include <string_view>

namespace qorvax
{
class Encoding : public Object
{
public:
    int32_t m_CodePage;

    Array<uint8_t>* GetBytes(String* text);
    String* GetString(Array<uint8_t>* bytes);
    int32_t get_CodePage() { return m_CodePage; }
    // The names of the web and of MIME headers ("utf-8", "us-ascii", ...).
    String* get_WebName();
    String* get_HeaderName() { return get_WebName(); }

    static Encoding* get_UTF8();
    static Encoding* get_ASCII();
    static Encoding* get_Unicode();
    // By web name or alias, letter case ignored; ArgumentException for a name it does not know.
    static Encoding* GetEncoding(String* name);

    // The bytes of UTF-16 text and back, without managed objects.
    std::string Encode(std::u16string_view text) const;
    std::u16string Decode(std::string_view bytes) const;

    QORVAX_CLASS(Encoding, Object, "mscorlib.dll", "System.Text", "Encoding")
    {
        c.Field("m_CodePage", &Encoding::m_CodePage, kFieldPrivate);
        c.Method("GetBytes", &Encoding::GetBytes);
        c.Method("GetString", &Encoding::GetString);
        c.Property("CodePage", &Encoding::get_CodePage);
        c.Property("WebName", &Encoding::get_WebName);
        c.Property("HeaderName", &Encoding::get_HeaderName);
        c.Method("get_UTF8", &Encoding::get_UTF8);
        c.Method("get_ASCII", &Encoding::get_ASCII);
        c.Method("get_Unicode", &Encoding::get_Unicode);
        c.Method("GetEncoding", &Encoding::GetEncoding);
    }

private:
    // The code pages other than UTF-8: their length in UTF-16 units, and their decoding into room
    // for that many.
    size_t DecodedLength(std::string_view bytes) const;
    void DecodeSingleOrWide(std::string_view bytes, char16_t* out) const;
};
} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::Encoding);
