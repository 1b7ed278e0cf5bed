#pragma once
#include <cstddef>

#include "Runtime/Serialize/SerializationTypes.h"

// A companion resource file of a serialized file, read whole into memory.
class ResourceImage
{
public:
    // Reads the file at path; an unreadable file leaves the image empty (size 0).
    explicit ResourceImage(const char* path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const UInt8* GetData() const { return m_Data; }
    UInt32 GetSize() const { return m_Size; }

private:
    UInt8* m_Data = nullptr;
    UInt32 m_Size = 0;
};
