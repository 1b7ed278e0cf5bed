#pragma once
// One numbered entry of a data table: identifier, type code (9 for a 32-bit integer value, 13 for
// a 32-bit float value) and value. Its binary form is the type code, the identifier, then the value
// by its type: 4 bytes for an integer or a float, 1 byte for a boolean, a 7-bit length and UTF-8
// for a text, nothing for any other type. A reader of that form reads the type code itself to
// choose the value type and hands it to the reader constructor, which reads the rest.
#include <type_traits>

#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
inline constexpr int32_t kTypeCodeInt32 = 9;
inline constexpr int32_t kTypeCodeFloat = 13;

template <class T> class TypedValue : public qorvax::Object
{
public:
    int32_t identifier;
    int32_t typeCode;
    T value;

    // Reads the identifier and the value; any other value type reads nothing more and stays zero.
    void ctor(int32_t code, qorvax::BinaryReader* reader)
    {
        identifier = reader->ReadInt32();
        typeCode = code;
        if constexpr (std::is_same_v<T, int32_t>)
            value = reader->ReadInt32();
        else if constexpr (std::is_same_v<T, float>)
            value = reader->ReadSingle();
        else if constexpr (std::is_same_v<T, bool>)
            value = reader->ReadBoolean();
        else if constexpr (std::is_same_v<T, qorvax::String*>)
            value = reader->ReadString();
    }

    // From a text row: the identifier under "id", the value under "value". Nothing is caught: a
    // missing key or bad text raises its error to the caller.
    void ctor(int32_t code, TextMap* row)
    {
        if (row == nullptr)
            qorvax::RaiseNullReference("Object reference not set to an instance of an object");
        identifier = qorvax::Int32Parse(row->get_Item(qorvax::StringLiteral(Literals::kKeyTypedValueId)));
        typeCode = code;
        if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, qorvax::String*>)
            value = ValueReader::Convert<T>(row->get_Item(qorvax::StringLiteral(Literals::kKeyTypedValueValue)));
    }

    void Write(qorvax::BinaryWriter* writer)
    {
        writer->WriteInt32(typeCode);
        writer->WriteInt32(identifier);
        if constexpr (std::is_same_v<T, int32_t>)
            writer->WriteInt32(value);
        else if constexpr (std::is_same_v<T, float>)
            writer->WriteSingle(value);
        else if constexpr (std::is_same_v<T, bool>)
            writer->WriteBoolean(value);
        else if constexpr (std::is_same_v<T, qorvax::String*>)
            writer->WriteString(value);
    }

    int32_t get_Identifier() { return identifier; }
    int32_t get_TypeCode() { return typeCode; }
    T get_Value() { return value; }

    QORVAX_GENERIC_CLASS(TypedValue, qorvax::Object, "Game.dll", "Game", "TypedValue`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.Field("identifier", &TypedValue::identifier);
        c.Field("typeCode", &TypedValue::typeCode);
        c.Field("value", &TypedValue::value);
        c.Method(".ctor", static_cast<void (TypedValue::*)(int32_t, qorvax::BinaryReader*)>(&TypedValue::ctor));
        c.Method(".ctor", static_cast<void (TypedValue::*)(int32_t, TextMap*)>(&TypedValue::ctor));
        c.Method("Write", &TypedValue::Write);
        c.Property("Identifier", &TypedValue::get_Identifier);
        c.Property("TypeCode", &TypedValue::get_TypeCode);
        c.Property("Value", &TypedValue::get_Value);
    }
};
} // namespace Game
