#pragma once
#include <cstddef>

#include "Runtime/Serialize/SerializationTypes.h"

// The engine's common-string buffer as type trees address it: a name offset with bit 31 set
// points into this buffer. Its order and spelling are part of the stored format.
const char* GetTypeTreeCommonStrings();
// Bytes of the buffer, the final empty string included.
size_t GetTypeTreeCommonStringsSize();
// The offset of text in the buffer, or -1 when it is not a common string.
SInt32 FindTypeTreeCommonString(const char* text);

enum : UInt32
{
    kTypeTreeCommonStringBit = 0x80000000u,
};
