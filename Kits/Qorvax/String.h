#pragma once
// System.String: UTF-16 text with UTF-8 conversion.
#include "Kits/Qorvax/Declare.h"

#include <string>
#include <string_view>

namespace qorvax
{

class String : public Object
{
public:
    int32_t GetLength() const { return m_Length; }
    const char16_t* GetChars() const { return &m_FirstChar; }
    char16_t* GetMutableChars() { return &m_FirstChar; }
    std::u16string_view View() const { return {&m_FirstChar, static_cast<size_t>(m_Length)}; }
    std::string ToUTF8() const;
    String* ToString() override { return this; }
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

private:
    friend String* StringAllocate(int32_t length);
    friend struct ClassTraits<String>;
    int32_t m_Length;
    char16_t m_FirstChar; // the characters follow, NUL-terminated
};

inline constexpr size_t kStringCharsOffset = kObjectHeaderSize + sizeof(int32_t);

template <> struct ClassTraits<String>
{
    static constexpr ClassName Name() { return {"mscorlib.dll", "System", "String"}; }
    static constexpr ClassKind Kind() { return ClassKind::Reference; }
    static constexpr ElementType Code() { return ElementType::String; }
    static void Describe(ClassBuilder<String>& c);
};

// A string of `length` zero characters (to be filled).
String* StringAllocate(int32_t length);
String* StringNew(const char* utf8);
String* StringNewLength(const char* utf8, size_t byteCount);
String* StringNew(std::u16string_view text);
inline String* StringNew(const std::string& utf8) { return StringNewLength(utf8.data(), utf8.size()); }
// The one string of a text the program itself spells out, as a compiled literal is: made on first
// use and kept for the program's life, so hot paths that key tables by fixed texts allocate
// nothing. Never for outside input: every distinct text stays.
String* StringLiteral(std::string_view utf8);
// Empty for null.
std::string StringToUTF8(const String* text);
int32_t StringLength(const String* text);
const char16_t* StringChars(const String* text);

// UTF-16 to UTF-8: surrogate pairs become four-byte sequences, an unpaired surrogate a
// three-byte sequence of its own value.
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

bool StringEquals(const String* a, const String* b);

} // namespace qorvax
