#pragma once
#include <cstdint>

#include "Runtime/Qorvax/ScriptingTypes.h"

// How serialization reaches an array or list field: the managed array and its element count. A
// field holding no array gives (null, -1); a list gives its backing array and its item count, which
// may be less than the array's length.
struct ScriptingArraySlot
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1;
};
