#pragma once
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"

// Opens file bytes held in memory; the bytes must outlive the file.
class MemorySerializedFile
{
public:
    MemorySerializedFile() = default;
    MemorySerializedFile(const MemorySerializedFile&) = delete;
    MemorySerializedFile& operator=(const MemorySerializedFile&) = delete;
    ~MemorySerializedFile()
    {
        if (m_File != nullptr) m_File->Release();
    }

    int Open(const std::vector<UInt8>& bytes, UInt32 options = 0)
    {
        m_Bytes.assign(bytes.begin(), bytes.end());
        if (m_File != nullptr) m_File->Release();
        m_File = CreateSerializedFile();
        return m_File->InitializeRead(new MemoryCacheReader(m_Bytes), nullptr, options);
    }

    SerializedFile* operator->() const { return m_File; }
    SerializedFile& operator*() const { return *m_File; }

    // The stored bytes of an object.
    std::vector<UInt8> ObjectBytes(SInt64 pathID) const
    {
        const SerializedObjectInfo* info = m_File->Find(pathID);
        if (info == nullptr) return {};
        return std::vector<UInt8>(m_Bytes.begin() + info->byteStart,
                                  m_Bytes.begin() + info->byteStart + info->byteSize);
    }

private:
    dynamic_array<UInt8> m_Bytes;
    SerializedFile* m_File = nullptr;
};
