#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Threads/RecursiveMutex.h"

// Fixed-size blocks allocated when first written: growing copies only the block table, and
// sparse files cost only the blocks written. A hole reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    MultiBlocksMemoryFileData(MemoryLabel label, uint32_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockContents(void** contents) override;
    void UnlockContents(void* contents) override;
    uint64_t Read(uint64_t offset, uint64_t size, void* buffer) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* data) override;
    void SetLength(uint64_t length) override;
    uint64_t GetLength() override;

    uint32_t GetBlockSize() const { return m_BlockSize; }
    // Blocks allocated so far (holes excluded).
    size_t CountAllocatedBlocks();

private:
    uint32_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    // 64-bit: a 32-bit length would wrap silently past 4 GiB.
    uint64_t m_Length = 0;
    RecursiveMutex m_Lock;
};
