#include "Runtime/Serialize/ResourceImage.h"

#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Memory/MemoryManager.h"

ResourceImage::ResourceImage(const char* path)
{
    UInt64 length = GetFileLengthAtPath(path);
    // The stored size is 32 bit: a larger companion file cannot be addressed by its readers.
    if (length == 0 || length > 0xFFFFFFFFull) return;
    m_Data = static_cast<UInt8*>(TOVRA_MALLOC_ALIGNED(kMemResource, size_t(length), 16));
    if (m_Data == nullptr) return;
    if (!ReadFileRange(path, m_Data, 0, UInt32(length)))
    {
        ErrorString(std::string("Could not read resource file ") + path);
        TOVRA_FREE(kMemResource, m_Data);
        m_Data = nullptr;
        return;
    }
    m_Size = UInt32(length);
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr) TOVRA_FREE(kMemResource, m_Data);
}
