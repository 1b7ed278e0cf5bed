#pragma once
#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a stream kept as a list of equal-size memory blocks (neither the list nor the blocks are
// owned); the last block may be short.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(UInt8* const* blocks, size_t length, size_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    void LockBlock(size_t block, UInt8*& start, UInt8*& end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return "none"; }
    size_t GetLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    UInt8* const* m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};
