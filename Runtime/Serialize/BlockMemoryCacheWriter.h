#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/CacheWriterBase.h"

// Writes into a list of 256-byte blocks taken under a memory label, so a growing stream never
// moves; MemoryCacherReadBlocks reads the result back (object cloning).
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256
    };

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool FinishWriting(size_t size) override;
    void LockBlock(size_t block, UInt8*& start, UInt8*& end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "BlockMemoryStream"; }
    size_t GetLength() const override { return m_Length; }

    UInt8* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    MemoryLabel m_Label;
    dynamic_array<UInt8*> m_Blocks;
    size_t m_Length = 0;
};
