#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/StreamingInfo.h"

// How the transfers see a field's C++ type: a basic value, a string, an array, a reference, a
// StreamingInfo, or a structure with its own Transfer routine and GetTypeString.

template <class T> struct BasicSerializeType
{
    static constexpr bool value = false;
};
#define TOVRA_BASIC_SERIALIZE_TYPE(Type, Name)                                                               \
    template <> struct BasicSerializeType<Type>                                                              \
    {                                                                                                        \
        static constexpr bool value = true;                                                                  \
        static const char* GetTypeString() { return Name; }                                                  \
    }
TOVRA_BASIC_SERIALIZE_TYPE(bool, "bool");
TOVRA_BASIC_SERIALIZE_TYPE(char, "char");
TOVRA_BASIC_SERIALIZE_TYPE(SInt8, "SInt8");
TOVRA_BASIC_SERIALIZE_TYPE(UInt8, "UInt8");
TOVRA_BASIC_SERIALIZE_TYPE(SInt16, "SInt16");
TOVRA_BASIC_SERIALIZE_TYPE(UInt16, "UInt16");
TOVRA_BASIC_SERIALIZE_TYPE(SInt32, "int");
TOVRA_BASIC_SERIALIZE_TYPE(UInt32, "unsigned int");
TOVRA_BASIC_SERIALIZE_TYPE(SInt64, "SInt64");
TOVRA_BASIC_SERIALIZE_TYPE(UInt64, "UInt64");
TOVRA_BASIC_SERIALIZE_TYPE(float, "float");
TOVRA_BASIC_SERIALIZE_TYPE(double, "double");
#undef TOVRA_BASIC_SERIALIZE_TYPE

template <class T> inline constexpr bool kIsBasicSerializeType = BasicSerializeType<T>::value;

// Basic values other than bool may be copied in bulk: every bit pattern is a valid value.
template <class T>
inline constexpr bool kIsBlockSerializeType = kIsBasicSerializeType<T> && !std::is_same_v<T, bool>;

template <class T> struct StringSerializeType : std::false_type
{
};
template <class Traits, class Allocator>
struct StringSerializeType<std::basic_string<char, Traits, Allocator>> : std::true_type
{
};
template <class T> inline constexpr bool kIsStringSerializeType = StringSerializeType<T>::value;

template <class T> struct ArraySerializeType : std::false_type
{
};
template <class T, class Allocator> struct ArraySerializeType<std::vector<T, Allocator>> : std::true_type
{
    typedef T Element;
};
template <class T, size_t Align> struct ArraySerializeType<dynamic_array<T, Align>> : std::true_type
{
    typedef T Element;
};
template <class T> inline constexpr bool kIsArraySerializeType = ArraySerializeType<T>::value;

// The stored type name of an array field: "vector", unless the container names its own (a map is
// stored as an array of pairs under "map", SerializedMap.h).
template <class Container> const char* ArraySerializeTypeName()
{
    if constexpr (requires { ArraySerializeType<Container>::kTypeName; })
        return ArraySerializeType<Container>::kTypeName;
    else
        return "vector";
}

template <class T> inline constexpr bool kIsPPtrSerializeType = std::is_base_of_v<PPtrBase, T>;

// The serialized type name of a field of type T.
template <class T> const char* SerializeTypeName()
{
    if constexpr (std::is_enum_v<T>)
        return SerializeTypeName<std::underlying_type_t<T>>();
    else if constexpr (kIsBasicSerializeType<T>)
        return BasicSerializeType<T>::GetTypeString();
    else if constexpr (kIsStringSerializeType<T>)
        return "string";
    else if constexpr (kIsArraySerializeType<T>)
        return ArraySerializeTypeName<T>();
    else
        return T::GetTypeString();
}

// Resizes a container for reading; plain elements are left for the read to fill.
template <class Container> void ResizeSerializedArray(Container& container, size_t count)
{
    typedef typename ArraySerializeType<Container>::Element Element;
    if constexpr (kIsBlockSerializeType<Element> && requires { container.resize_uninitialized(count); })
        container.resize_uninitialized(count);
    else
        container.resize(count);
}

// The fewest stored bytes one element of type T can take; bounds element counts read from data.
template <class T> constexpr size_t MinimumSerializedSize()
{
    if constexpr (kIsBasicSerializeType<T> || std::is_enum_v<T>)
        return sizeof(T);
    else if constexpr (kIsStringSerializeType<T> || kIsArraySerializeType<T>)
        return 4;
    else if constexpr (kIsPPtrSerializeType<T>)
        return 12;
    else
        return 1;
}
