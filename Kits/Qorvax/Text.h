#pragma once
// System.String operations, composite formatting, number parsing and StringBuilder, with the
// managed exceptions on bad arguments. Invariant culture throughout.
#include "Kits/Qorvax/Collections.h"

#include <string>
#include <vector>

namespace qorvax
{

// A string's text as UTF-16; raises ArgumentNullException (named `parameter`) for null.
std::u16string_view RequireText(const String* text, const char* parameter);

bool StringIsNullOrEmpty(const String* text);
String* StringConcat(const String* a, const String* b);
// Substring(start, length): ArgumentOutOfRangeException when the range leaves the string.
String* StringSubstring(const String* text, int32_t start, int32_t length = -1);
// Ordinal search; -1 when absent. A null value raises ArgumentNullException.
int32_t StringIndexOf(const String* text, const String* value, int32_t start = 0);
String* StringReplace(const String* text, const String* oldValue, const String* newValue);
Array<String*>* StringSplit(const String* text, std::u16string_view separators, bool removeEmpty = false);
String* StringJoin(const String* separator, Array<String*>* values);
String* StringTrim(const String* text);
String* StringToUpperInvariant(const String* text);
String* StringToLowerInvariant(const String* text);
bool StringStartsWith(const String* text, const String* value);
bool StringEndsWith(const String* text, const String* value);
// System.Char's letter categories and case mapping of one UTF-16 unit, by the C library's Unicode
// tables (a surrogate half is no letter).
bool CharIsLetter(char16_t c);
bool CharIsUpper(char16_t c);
bool CharIsLower(char16_t c);
char16_t CharToUpper(char16_t c);
char16_t CharToLower(char16_t c);
// Ordinal comparison: negative, zero or positive; null sorts first.
int32_t StringCompareOrdinal(const String* a, const String* b);

// Composite formatting: "{0}", "{1:F2}", "{0,-5}", "{{" and "}}". A bad format string or an index
// past the arguments raises FormatException; a null format ArgumentNullException.
String* StringFormat(const String* format, Array<Object*>* args);
String* StringFormat(const char* format, std::initializer_list<Object*> args);
// The text of one value under a format specifier ("F2", "X8", ...); null gives "".
std::string FormatObject(Object* value, std::string_view format);

// Parse raises ArgumentNullException for null, FormatException for bad text, OverflowException
// for a value out of range; TryParse answers false instead.
int32_t Int32Parse(const String* text);
bool Int32TryParse(const String* text, int32_t& out);
int64_t Int64Parse(const String* text);
float SingleParse(const String* text);
bool SingleTryParse(const String* text, float& out);
double DoubleParse(const String* text);
bool DoubleTryParse(const String* text, double& out);
bool BooleanParse(const String* text);
// Enum.Parse: names (case-insensitive when asked), comma lists and numbers.
Object* EnumParseObject(Object* enumType, const String* text, bool ignoreCase);

class StringBuilder : public Object
{
public:
    std::u16string m_Text;

    void ctor() {}
    void ctorWithText(String* text)
    {
        if (text)
            m_Text = text->View();
    }
    int32_t get_Length() { return static_cast<int32_t>(m_Text.size()); }
    void set_Length(int32_t length);
    StringBuilder* Append(String* text)
    {
        if (text)
            m_Text += text->View();
        return this;
    }
    StringBuilder* AppendObject(Object* value);
    StringBuilder* AppendChar(char16_t c)
    {
        m_Text += c;
        return this;
    }
    StringBuilder* AppendLine(String* text)
    {
        Append(text);
        m_Text += u'\n';
        return this;
    }
    StringBuilder* AppendFormat(String* format, Array<Object*>* args) { return Append(StringFormat(format, args)); }
    StringBuilder* Insert(int32_t index, String* text);
    StringBuilder* Remove(int32_t start, int32_t length);
    StringBuilder* Clear()
    {
        m_Text.clear();
        return this;
    }
    String* ToString() override { return StringNew(std::u16string_view(m_Text)); }

    QORVAX_CLASS(StringBuilder, Object, "mscorlib.dll", "System.Text", "StringBuilder")
    {
        c.Sealed();
        c.Constructor(&StringBuilder::ctor);
        c.Method(".ctor", &StringBuilder::ctorWithText);
        c.Property("Length", &StringBuilder::get_Length, &StringBuilder::set_Length);
        c.Method("Append", &StringBuilder::Append);
        c.Method("Append", &StringBuilder::AppendObject);
        c.Method("Append", &StringBuilder::AppendChar);
        c.Method("AppendLine", &StringBuilder::AppendLine);
        c.Method("AppendFormat", &StringBuilder::AppendFormat);
        c.Method("Insert", &StringBuilder::Insert);
        c.Method("Remove", &StringBuilder::Remove);
        c.Method("Clear", &StringBuilder::Clear);
        c.VirtualMethod("ToString", &StringBuilder::ToString);
    }
};

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::StringBuilder);
