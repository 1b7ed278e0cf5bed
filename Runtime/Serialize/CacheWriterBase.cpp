#include "Runtime/Serialize/CacheWriterBase.h"

#include "Runtime/Core/Log.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
