#pragma once
// Typed fields from texts keyed by name: data-table rows (text maps), saved entries (stored-value
// maps, numbers kept as decimal text) and XML elements. One conversion rule for every reader,
// with fixed outcomes for a missing key, a missing value and bad text; no reader logs.
//
// The rule, by the requested type: an enumeration by member name in any letter case or by number;
// 32- and 64-bit integers as decimal text with an optional sign and surrounding white space (out of
// range fails); a float as decimal text with group separators and an exponent allowed, read in the
// invariant culture; a boolean as the word true or false in any case; a text as it stands. Any
// other type converts nothing.
#include <type_traits>

#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/Text.h"
#include "Kits/Qorvax/XmlDocument.h"

namespace Game
{
using TextMap = qorvax::Dictionary<qorvax::String*, qorvax::String*>;
using StoredValueMap = qorvax::Dictionary<qorvax::String*, qorvax::Object*>;

class ValueReader : public qorvax::Object
{
public:
    // Whether the rule converts text into T (the XML readers leave 64-bit integers out).
    template <class T, bool WithInt64 = true> static constexpr bool Converts()
    {
        return std::is_enum_v<T> || std::is_same_v<T, int32_t> || (WithInt64 && std::is_same_v<T, int64_t>) ||
               std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, qorvax::String*>;
    }

    // The converted text; raises the runtime's error for bad text (never called with a type the
    // rule leaves out).
    template <class T> static T Convert(qorvax::String* text)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<T>(qorvax::EnumParse(qorvax::ClassOf<T>(), qorvax::StringToUTF8(text), true));
        else if constexpr (std::is_same_v<T, int32_t>)
            return qorvax::Int32Parse(text);
        else if constexpr (std::is_same_v<T, int64_t>)
            return qorvax::Int64Parse(text);
        else if constexpr (std::is_same_v<T, float>)
            return qorvax::SingleParse(text);
        else if constexpr (std::is_same_v<T, bool>)
            return qorvax::BooleanParse(text);
        else
        {
            static_assert(std::is_same_v<T, qorvax::String*>, "the rule converts no other type");
            return text;
        }
    }

    // A map without the key leaves the field; a null text gives zero, false or null; a failed
    // conversion gives zero, false or null; a type outside the rule leaves the field.
    template <class T> static void ReadField(T& field, TextMap* map, qorvax::String* key)
    {
        ReadKeyed(field, map, key, [](qorvax::String* text) { return text; });
    }

    // As ReadField over a stored-value map; a stored value that is not a text raises the
    // invalid-cast error to the caller.
    template <class T> static void ReadStoredField(T& field, StoredValueMap* map, qorvax::String* key)
    {
        ReadKeyed(field, map, key, [](qorvax::Object* value) { return qorvax::DownCast<qorvax::String>(value); });
    }

    // The converted value; zero, false or null for an absent map, key or value, for a failed
    // conversion and for a type outside the rule. A value that is not a text raises the
    // invalid-cast error.
    template <class T> static T GetStoredValue(StoredValueMap* map, qorvax::String* key)
    {
        T result{};
        if (map == nullptr || !map->ContainsKey(key))
            return result;
        qorvax::Object* value = map->get_Item(key);
        if (value == nullptr)
            return result;
        qorvax::String* text = qorvax::DownCast<qorvax::String>(value);
        if constexpr (Converts<T>())
            ConvertInto<true>(result, text);
        return result;
    }

    // The element's attribute of that name, converted; a missing attribute gives zero, false or null.
    template <class T> static void ReadAttribute(T& field, qorvax::XmlElement* element, qorvax::String* name)
    {
        RequireMap(element);
        qorvax::XmlAttribute* attribute = element->get_Attributes()->get_ItemOf(name);
        if (attribute == nullptr)
        {
            field = T{};
            return;
        }
        ConvertInto<Converts<T, false>()>(field, attribute->get_Value());
    }

    // The text of the element's child element of that name, converted; a missing child gives zero,
    // false or null.
    template <class T> static void ReadChildText(T& field, qorvax::XmlElement* element, qorvax::String* name)
    {
        RequireMap(element);
        qorvax::XmlNode* child = element->SelectSingleNode(name);
        if (child == nullptr)
        {
            field = T{};
            return;
        }
        ConvertInto<Converts<T, false>()>(field, child->get_InnerText());
    }

    QORVAX_CLASS(ValueReader, qorvax::Object, "Game.dll", "Game", "ValueReader")
    {
        c.Sealed();
    }

private:
    template <class T, class Map, class ToText>
    static void ReadKeyed(T& field, Map* map, qorvax::String* key, ToText toText)
    {
        RequireMap(map);
        if (!map->ContainsKey(key))
            return;
        auto* value = map->get_Item(key);
        if (value == nullptr)
        {
            field = T{};
            return;
        }
        ConvertInto<Converts<T>()>(field, toText(value));
    }
    template <bool Supported, class T> static void ConvertInto(T& field, qorvax::String* text)
    {
        if constexpr (Supported)
        {
            try
            {
                field = Convert<T>(text);
            }
            catch (const qorvax::ManagedException&)
            {
                field = T{};
            }
        }
    }
    static void RequireMap(const void* source)
    {
        if (source == nullptr)
            qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    }
};
} // namespace Game
