#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

// One light of an object's light list: the index of the camera's active light and how much it
// matters to the object. The lists are dynamic arrays: appending grows the capacity 1, 2, 4, ...;
// inserting a range grows it to the larger of twice the capacity and the new size; an array on
// borrowed storage moves into a block of its own on its first growth.
struct ObjectLightEntry
{
    int32_t lightIndex;
    float importance;
};

typedef dynamic_array<ObjectLightEntry, 4> ObjectLightList;
