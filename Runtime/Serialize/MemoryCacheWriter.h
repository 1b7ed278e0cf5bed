#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/CacheWriterBase.h"

// Writes into one growable byte array (not owned) in 256-byte blocks.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256
    };

    explicit MemoryCacheWriter(dynamic_array<UInt8>& data) : m_Data(&data) {}

    bool FinishWriting(size_t size) override;
    void LockBlock(size_t block, UInt8*& start, UInt8*& end) override;
    void UnlockBlock(size_t block) override;
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Data->size(); }
    void* GetAddressOfMemory() override { return m_Data->data(); }

    int GetLockedBlockCount() const { return m_LockCount; }

private:
    dynamic_array<UInt8>* m_Data;
    int m_LockCount = 0;
};
