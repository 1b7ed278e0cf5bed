#include "Kits/Qorvax/EnumUtil.h"

#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/Format.h"

#include <cctype>
#include <cstring>

namespace qorvax
{

namespace
{

bool SameName(std::string_view a, std::string_view b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (ignoreCase)
        {
            x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
            y = static_cast<char>(std::tolower(static_cast<unsigned char>(y)));
        }
        if (x != y)
            return false;
    }
    return true;
}

bool IsFlags(const Class* k)
{
    return k->HasAttribute(ClassOf<FlagsAttribute>());
}

} // namespace

int64_t EnumValueAt(const Class* enumClass, const void* data)
{
    switch (enumClass->GetEnumBaseType()->GetType()->code)
    {
    case ElementType::I1:
        return *static_cast<const int8_t*>(data);
    case ElementType::U1:
        return *static_cast<const uint8_t*>(data);
    case ElementType::I2:
        return *static_cast<const int16_t*>(data);
    case ElementType::U2:
        return *static_cast<const uint16_t*>(data);
    case ElementType::I4:
        return *static_cast<const int32_t*>(data);
    case ElementType::U4:
        return *static_cast<const uint32_t*>(data);
    default:
        return *static_cast<const int64_t*>(data);
    }
}

std::string EnumToString(const Class* enumClass, int64_t value)
{
    for (const Field* f : enumClass->GetFields())
        if ((f->GetFlags() & kFieldLiteral) && f->GetConstant() == value)
            return f->GetName();
    if (IsFlags(enumClass) && value != 0)
    {
        std::string text;
        int64_t rest = value;
        for (const Field* f : enumClass->GetFields())
        {
            int64_t bits = f->GetConstant();
            if (!(f->GetFlags() & kFieldLiteral) || bits == 0 || (rest & bits) != bits)
                continue;
            text = text.empty() ? f->GetName() : text + ", " + f->GetName();
            rest &= ~bits;
        }
        if (rest == 0)
            return text;
    }
    return FormatInt64(value);
}

bool EnumTryParse(const Class* enumClass, std::string_view text, bool ignoreCase, int64_t& out)
{
    text = TrimWhiteSpace(text);
    if (text.empty())
        return false;
    if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+')
        return TryParseInt64(text, INT64_MIN, INT64_MAX, out);
    int64_t result = 0;
    while (!text.empty())
    {
        size_t comma = text.find(',');
        std::string_view part = TrimWhiteSpace(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        bool found = false;
        for (const Field* f : enumClass->GetFields())
            if ((f->GetFlags() & kFieldLiteral) && SameName(f->GetName(), part, ignoreCase))
            {
                result |= f->GetConstant();
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    out = result;
    return true;
}

bool EnumIsDefined(const Class* enumClass, int64_t value)
{
    if (!enumClass)
        RaiseArgumentNull("enumType");
    for (const Field* f : enumClass->GetFields())
        if ((f->GetFlags() & kFieldLiteral) && f->GetConstant() == value)
            return true;
    return false;
}

int64_t EnumParse(const Class* enumClass, std::string_view text, bool ignoreCase)
{
    if (!enumClass)
        RaiseArgumentNull("enumType");
    if (!enumClass->IsEnum())
        RaiseArgument("Type provided must be an Enum.");
    if (TrimWhiteSpace(text).empty())
        RaiseArgument("Must specify valid information for parsing in the string.");
    int64_t value;
    if (!EnumTryParse(enumClass, text, ignoreCase, value))
        RaiseArgument("Requested value '" + std::string(text) + "' was not found.");
    return value;
}

} // namespace qorvax
