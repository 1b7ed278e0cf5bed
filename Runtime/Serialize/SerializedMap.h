#pragma once
#include <vector>

#include "Runtime/Serialize/SerializeTraits.h"

// One stored map entry: a structure "pair" of the fields "first" and "second".
template <class First, class Second> struct SerializedPair
{
    First first{};
    Second second{};

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The stored form of a map: the entries in map order as an array of pairs under the type name
// "map". A class copies its map into one of these to write it and back out of it after a read,
// which keeps the stored layout independent of the container the class uses in memory.
template <class First, class Second> class SerializedMap : public std::vector<SerializedPair<First, Second>>
{
};

template <class First, class Second> struct ArraySerializeType<SerializedMap<First, Second>> : std::true_type
{
    typedef SerializedPair<First, Second> Element;
    static constexpr const char* kTypeName = "map";
};
