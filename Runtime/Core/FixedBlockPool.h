#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryLabels.h"

// Hands out equal-sized blocks carved from large chunks. Chunks are only returned when the pool
// dies. Not thread-safe: a pool belongs to one thread at a time.
//
// A free block keeps the link to the next free block in its first bytes. On this 64-bit build the
// link is a pointer, so the smallest block is pointer-sized rather than 4 bytes.
class FixedBlockPool
{
public:
    static constexpr int kMinimumBlockSize = int(sizeof(void*));
    static constexpr int kChunkGranularity = 4096;

    // The flag and the name are accepted for the callers' benefit and not kept.
    FixedBlockPool(bool flag, const char* name, int blockSize, int chunkSize, MemoryLabel label, int alignment);
    ~FixedBlockPool();

    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    void* Allocate();
    void* Allocate(size_t requestedSize);
    void Deallocate(void* block);

    int GetBlockSize() const { return m_BlockSize; }
    int GetChunkSize() const { return m_ChunkSize; }
    int GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    void AllocateChunk();

    int m_BlockSize;
    int m_ChunkSize;
    int m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeList = nullptr;
    bool m_MayGrow = true;
    int m_Alignment;
    MemoryLabel m_Label;
};

// The process-wide list of pools created on demand per block size. The start-up table runs
// Initialize (order 0) and Cleanup, which destroys every registered pool; a pool registered before
// the init pass creates the list itself.
void InitializeStaticBlockPools();
void CleanupStaticBlockPools();
void RegisterStaticBlockPool(FixedBlockPool* pool);
size_t GetStaticBlockPoolCount();
