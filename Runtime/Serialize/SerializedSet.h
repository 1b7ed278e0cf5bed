#pragma once
#include <vector>

#include "Runtime/Serialize/SerializeTraits.h"

// The stored form of an ordered set: its elements in set order as an array under the type name
// "set". A class copies its set into one of these to write it and back out of it after a read.
template <class T> class SerializedSet : public std::vector<T>
{
};

template <class T> struct ArraySerializeType<SerializedSet<T>> : std::true_type
{
    typedef T Element;
    static constexpr const char* kTypeName = "set";
};
