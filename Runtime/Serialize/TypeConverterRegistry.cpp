#include "Runtime/Serialize/TypeConverterRegistry.h"

#include <cstring>
#include <map>
#include <utility>

namespace
{
struct KeyLess
{
    bool operator()(const std::pair<const char*, const char*>& a,
                    const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
    }
};

std::map<std::pair<const char*, const char*>, TypeConverter, KeyLess>& Converters()
{
    static std::map<std::pair<const char*, const char*>, TypeConverter, KeyLess> converters;
    return converters;
}

// Reads the stored value at its own width (bool: one byte, any non-zero is true) and stores it
// as the requested type with the language's conversion.
template <class Stored, class Requested> bool ConvertValue(void* destination, TypeTreeReadTransfer& transfer)
{
    Stored stored;
    if constexpr (std::is_same_v<Stored, bool>)
    {
        UInt8 byte;
        transfer.ReadStoredValue(byte);
        stored = byte != 0;
    }
    else
    {
        transfer.ReadStoredValue(stored);
    }
    if constexpr (std::is_same_v<Requested, bool>)
        *static_cast<Requested*>(destination) = stored != 0;
    else
        *static_cast<Requested*>(destination) = static_cast<Requested>(stored);
    return true;
}

template <class Stored, class... Requested> void RegisterFrom()
{
    (RegisterTypeConverter(BasicSerializeType<Stored>::GetTypeString(),
                           BasicSerializeType<Requested>::GetTypeString(), &ConvertValue<Stored, Requested>),
     ...);
}

template <class... Stored> void RegisterIntegerPairs()
{
    (RegisterFrom<Stored, UInt64, SInt64, SInt32, UInt32, UInt16, SInt16, UInt8, SInt8, bool>(), ...);
}
} // namespace

void RegisterTypeConverter(const char* storedType, const char* requestedType, TypeConverter converter)
{
    Converters()[{storedType, requestedType}] = converter;
}

TypeConverter FindTypeConverter(const char* storedType, const char* requestedType)
{
    auto found = Converters().find({storedType, requestedType});
    return found != Converters().end() ? found->second : nullptr;
}

void RegisterBuiltinTypeConverters()
{
    RegisterFrom<float, double>();
    RegisterFrom<double, float>();
    RegisterFrom<SInt32, float>();
    RegisterIntegerPairs<UInt64, SInt32, UInt32, UInt16, SInt16, UInt8, SInt8, bool>();
}

void ClearTypeConverters()
{
    Converters().clear();
}
