#include "Kits/Qorvax/Text.h"

#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Format.h"

#include <cctype>
#include <clocale>
#include <cwctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace qorvax
{

namespace
{

bool IsWhite(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0x3000;
}

std::string ParseText(const String* text)
{
    if (!text)
        RaiseArgumentNull("s");
    return text->ToUTF8();
}

[[noreturn]] void BadNumber()
{
    RaiseFormat("Input string was not in a correct format.");
}

template <class T> T ParseInteger(const String* text)
{
    std::string utf8 = ParseText(text);
    int64_t value;
    if (TryParseInt64(utf8, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value))
        return static_cast<T>(value);
    // Well-formed digits out of range are an overflow; anything else a format error.
    if (TryParseInt64(utf8, INT64_MIN, INT64_MAX, value) || utf8.find_first_not_of(" \t+-0123456789") == std::string::npos)
    {
        bool hasDigit = utf8.find_first_of("0123456789") != std::string::npos;
        if (hasDigit)
            RaiseOverflow(std::string("Value was either too large or too small for an ") +
                          (sizeof(T) == 4 ? "Int32." : "Int64."));
    }
    BadNumber();
}

} // namespace

std::u16string_view RequireText(const String* text, const char* parameter)
{
    if (!text)
        RaiseArgumentNull(parameter);
    return text->View();
}

bool StringIsNullOrEmpty(const String* text)
{
    return !text || text->GetLength() == 0;
}

String* StringConcat(const String* a, const String* b)
{
    std::u16string joined(a ? a->View() : std::u16string_view{});
    if (b)
        joined += b->View();
    return StringNew(std::u16string_view(joined));
}

String* StringSubstring(const String* text, int32_t start, int32_t length)
{
    std::u16string_view view = RequireText(text, "this");
    int32_t size = static_cast<int32_t>(view.size());
    if (start < 0 || start > size)
        RaiseArgumentOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    if (length < 0)
        length = size - start;
    if (length > size - start)
        RaiseArgumentOutOfRange("length", "Index and length must refer to a location within the string.");
    return StringNew(view.substr(size_t(start), size_t(length)));
}

int32_t StringIndexOf(const String* text, const String* value, int32_t start)
{
    std::u16string_view view = RequireText(text, "this");
    std::u16string_view needle = RequireText(value, "value");
    if (start < 0 || start > static_cast<int32_t>(view.size()))
        RaiseArgumentOutOfRange("startIndex");
    size_t at = view.find(needle, size_t(start));
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

String* StringReplace(const String* text, const String* oldValue, const String* newValue)
{
    std::u16string_view view = RequireText(text, "this");
    std::u16string_view from = RequireText(oldValue, "oldValue");
    if (from.empty())
        RaiseArgument("String cannot be of zero length.\nParameter name: oldValue");
    std::u16string_view to = newValue ? newValue->View() : std::u16string_view{};
    std::u16string out;
    size_t pos = 0;
    for (size_t at; (at = view.find(from, pos)) != std::u16string_view::npos; pos = at + from.size())
    {
        out += view.substr(pos, at - pos);
        out += to;
    }
    out += view.substr(pos);
    return StringNew(std::u16string_view(out));
}

Array<String*>* StringSplit(const String* text, std::u16string_view separators, bool removeEmpty)
{
    std::u16string_view view = RequireText(text, "this");
    std::vector<std::u16string_view> parts;
    size_t begin = 0;
    for (size_t i = 0; i <= view.size(); ++i)
    {
        bool cut = i == view.size() ||
                   (separators.empty() ? IsWhite(view[i]) : separators.find(view[i]) != std::u16string_view::npos);
        if (!cut)
            continue;
        if (!removeEmpty || i > begin)
            parts.push_back(view.substr(begin, i - begin));
        begin = i + 1;
    }
    Array<String*>* result = NewArray<String*>(static_cast<intptr_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        result->Data()[i] = StringNew(parts[i]);
    return result;
}

String* StringJoin(const String* separator, Array<String*>* values)
{
    if (!values)
        RaiseArgumentNull("value");
    std::u16string out;
    for (int32_t i = 0; i < values->Length(); ++i)
    {
        if (i && separator)
            out += separator->View();
        if (String* part = values->Data()[i])
            out += part->View();
    }
    return StringNew(std::u16string_view(out));
}

String* StringTrim(const String* text)
{
    std::u16string_view view = RequireText(text, "this");
    while (!view.empty() && IsWhite(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && IsWhite(view.back()))
        view.remove_suffix(1);
    return StringNew(view);
}

namespace
{
// Unicode character classes whatever the process's own locale is; without a UTF-8 locale on the
// machine the C locale still knows the ASCII letters.
locale_t UnicodeClasses()
{
    static const locale_t classes = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return made != locale_t(0) ? made : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return classes;
}

bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}
} // namespace

bool CharIsLetter(char16_t c)
{
    return !IsSurrogate(c) && iswalpha_l(wint_t(c), UnicodeClasses()) != 0;
}

bool CharIsUpper(char16_t c)
{
    return !IsSurrogate(c) && iswupper_l(wint_t(c), UnicodeClasses()) != 0;
}

bool CharIsLower(char16_t c)
{
    return !IsSurrogate(c) && iswlower_l(wint_t(c), UnicodeClasses()) != 0;
}

char16_t CharToUpper(char16_t c)
{
    if (IsSurrogate(c)) return c;
    const wint_t mapped = towupper_l(wint_t(c), UnicodeClasses());
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

char16_t CharToLower(char16_t c)
{
    if (IsSurrogate(c)) return c;
    const wint_t mapped = towlower_l(wint_t(c), UnicodeClasses());
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

String* StringToUpperInvariant(const String* text)
{
    std::u16string out(RequireText(text, "this"));
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 32);
    return StringNew(std::u16string_view(out));
}

String* StringToLowerInvariant(const String* text)
{
    std::u16string out(RequireText(text, "this"));
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        else if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 32);
    return StringNew(std::u16string_view(out));
}

bool StringStartsWith(const String* text, const String* value)
{
    std::u16string_view view = RequireText(text, "this");
    std::u16string_view prefix = RequireText(value, "value");
    return view.substr(0, prefix.size()) == prefix;
}

bool StringEndsWith(const String* text, const String* value)
{
    std::u16string_view view = RequireText(text, "this");
    std::u16string_view suffix = RequireText(value, "value");
    return view.size() >= suffix.size() && view.substr(view.size() - suffix.size()) == suffix;
}

int32_t StringCompareOrdinal(const String* a, const String* b)
{
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    int result = a->View().compare(b->View());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::string FormatObject(Object* value, std::string_view format)
{
    if (!value)
        return {};
    Class* k = value->GetClass();
    if (!format.empty() && k->IsValueType() && !k->IsEnum())
    {
        const void* data = Unbox(value);
        switch (k->GetType()->code)
        {
        case ElementType::I1:
            return FormatInt64(*static_cast<const int8_t*>(data), format);
        case ElementType::U1:
            return FormatInt64(*static_cast<const uint8_t*>(data), format);
        case ElementType::I2:
            return FormatInt64(*static_cast<const int16_t*>(data), format);
        case ElementType::U2:
            return FormatInt64(*static_cast<const uint16_t*>(data), format);
        case ElementType::I4:
            return FormatInt64(*static_cast<const int32_t*>(data), format);
        case ElementType::U4:
            return FormatInt64(*static_cast<const uint32_t*>(data), format);
        case ElementType::I8:
            return FormatInt64(*static_cast<const int64_t*>(data), format);
        case ElementType::U8:
            return FormatUInt64(*static_cast<const uint64_t*>(data), format);
        case ElementType::R4:
            return FormatDouble(*static_cast<const float*>(data), format, 7);
        case ElementType::R8:
            return FormatDouble(*static_cast<const double*>(data), format, 15);
        default:
            break;
        }
    }
    return StringToUTF8(value->ToString());
}

String* StringFormat(const String* format, Array<Object*>* args)
{
    std::string text = StringToUTF8(format);
    if (!format)
        RaiseArgumentNull("format");
    std::string out;
    int32_t count = args ? args->Length() : 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char ch = text[i];
        if (ch == '}')
        {
            if (i + 1 < text.size() && text[i + 1] == '}')
            {
                out += '}';
                ++i;
                continue;
            }
            BadNumber();
        }
        if (ch != '{')
        {
            out += ch;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        size_t close = text.find('}', i);
        if (close == std::string::npos)
            BadNumber();
        std::string_view item(text.data() + i + 1, close - i - 1);
        size_t colon = item.find(':');
        std::string_view itemFormat = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        item = item.substr(0, colon);
        size_t comma = item.find(',');
        int64_t index, width = 0;
        if (!TryParseInt64(item.substr(0, comma), 0, INT32_MAX, index) ||
            (comma != std::string_view::npos && !TryParseInt64(item.substr(comma + 1), -1000000, 1000000, width)))
            BadNumber();
        if (index >= count)
            RaiseFormat("Index (zero based) must be greater than or equal to zero and less than the size of the "
                        "argument list.");
        std::string piece = FormatObject(args->Data()[index], itemFormat);
        size_t pad = size_t(std::llabs(width)) > piece.size() ? size_t(std::llabs(width)) - piece.size() : 0;
        if (width > 0)
            out.append(pad, ' ');
        out += piece;
        if (width < 0)
            out.append(pad, ' ');
        i = close;
    }
    return StringNew(out);
}

String* StringFormat(const char* format, std::initializer_list<Object*> args)
{
    Array<Object*>* array = NewArray<Object*>(static_cast<intptr_t>(args.size()));
    size_t i = 0;
    for (Object* a : args)
        array->Data()[i++] = a;
    return StringFormat(StringNew(format), array);
}

int32_t Int32Parse(const String* text)
{
    return ParseInteger<int32_t>(text);
}

bool Int32TryParse(const String* text, int32_t& out)
{
    int64_t value;
    bool ok = text && TryParseInt64(text->ToUTF8(), INT32_MIN, INT32_MAX, value);
    out = ok ? static_cast<int32_t>(value) : 0;
    return ok;
}

int64_t Int64Parse(const String* text)
{
    return ParseInteger<int64_t>(text);
}

double DoubleParse(const String* text)
{
    double value;
    if (!TryParseDouble(ParseText(text), value))
        BadNumber();
    return value;
}

bool DoubleTryParse(const String* text, double& out)
{
    bool ok = text && TryParseDouble(text->ToUTF8(), out);
    if (!ok)
        out = 0;
    return ok;
}

float SingleParse(const String* text)
{
    double value = DoubleParse(text);
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        RaiseOverflow("Value was either too large or too small for a Single.");
    return static_cast<float>(value);
}

bool SingleTryParse(const String* text, float& out)
{
    double value;
    bool ok = DoubleTryParse(text, value) &&
              !(std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max());
    out = ok ? static_cast<float>(value) : 0.0f;
    return ok;
}

bool BooleanParse(const String* text)
{
    RequireText(text, "value");
    std::string word = Utf16ToUtf8(StringTrim(text)->View());
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    RaiseFormat("String was not recognized as a valid Boolean.");
}

Object* EnumParseObject(Object* enumType, const String* text, bool ignoreCase)
{
    Class* k = ClassFromSystemType(enumType);
    if (!k)
        RaiseArgumentNull("enumType");
    if (!text)
        RaiseArgumentNull("value");
    int64_t value = EnumParse(k, text->ToUTF8(), ignoreCase);
    Object* boxed = ObjectNew(k);
    size_t size = size_t(k->GetInstanceSize()) - kObjectHeaderSize;
    std::memcpy(Unbox(boxed), &value, size); // little-endian: the low bytes
    return boxed;
}

void StringBuilder::set_Length(int32_t length)
{
    if (length < 0)
        RaiseArgumentOutOfRange("value", "Length cannot be less than zero.");
    m_Text.resize(size_t(length), u'\0');
}

StringBuilder* StringBuilder::AppendObject(Object* value)
{
    if (value)
        Append(value->ToString());
    return this;
}

StringBuilder* StringBuilder::Insert(int32_t index, String* text)
{
    if (index < 0 || index > get_Length())
        RaiseArgumentOutOfRange("index");
    if (text)
        m_Text.insert(size_t(index), text->View());
    return this;
}

StringBuilder* StringBuilder::Remove(int32_t start, int32_t length)
{
    if (start < 0 || length < 0 || start > get_Length() - length)
        RaiseArgumentOutOfRange("length", "Index and length must refer to a location within the string.");
    m_Text.erase(size_t(start), size_t(length));
    return this;
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::StringBuilder);
