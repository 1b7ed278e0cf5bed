#pragma once
#include "Runtime/Core/EngineString.h"
#include "Runtime/Serialize/SerializationTypes.h"

// A reference to bytes kept outside the object (a companion resource file): where and how many.
struct StreamingInfo
{
    UInt32 offset = 0;
    UInt32 size = 0;
    EngineString path;

    static const char* GetTypeString() { return "StreamingInfo"; }
};
