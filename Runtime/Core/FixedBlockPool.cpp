#include "Runtime/Core/FixedBlockPool.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Blocks may sit at any byte offset (12-byte blocks), so links are copied rather than dereferenced.
inline void* LoadLink(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

inline void StoreLink(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}

int RoundUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
} // namespace

FixedBlockPool::FixedBlockPool(bool, const char*, int blockSize, int chunkSize, MemoryLabel label, int alignment)
    : m_Chunks(label), m_Alignment(alignment), m_Label(label)
{
    m_BlockSize = blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize;
    // A chunk must hold at least one block; a larger block than chunk would make every chunk empty.
    m_ChunkSize = RoundUp(chunkSize < m_BlockSize ? m_BlockSize : chunkSize, kChunkGranularity);
    m_BlocksPerChunk = m_ChunkSize / m_BlockSize;
}

FixedBlockPool::~FixedBlockPool()
{
    for (void* chunk : m_Chunks)
        FreeWithLabel(chunk, m_Label);
    m_Chunks.clear_dealloc();
    m_FreeList = nullptr;
}

void FixedBlockPool::AllocateChunk()
{
    char* chunk = static_cast<char*>(MallocWithLabel(size_t(m_ChunkSize), size_t(m_Alignment), m_Label,
                                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (chunk == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Chunks.push_back(chunk);

    char* block = chunk;
    for (int i = 0; i < m_BlocksPerChunk - 1; ++i, block += m_BlockSize)
        StoreLink(block, block + m_BlockSize);
    StoreLink(block, m_FreeList);
    m_FreeList = chunk;
}

void* FixedBlockPool::Allocate()
{
    return Allocate(size_t(m_BlockSize));
}

void* FixedBlockPool::Allocate(size_t requestedSize)
{
    if (requestedSize > size_t(m_BlockSize))
    {
        ErrorString(FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                                 int(requestedSize), m_BlockSize));
        return nullptr;
    }
    if (m_FreeList == nullptr && m_MayGrow)
        AllocateChunk();
    void* block = m_FreeList;
    if (block != nullptr)
        m_FreeList = LoadLink(block);
    return block;
}

void FixedBlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    StoreLink(block, m_FreeList);
    m_FreeList = block;
}

namespace
{
typedef std::vector<FixedBlockPool*, LabelAllocator<FixedBlockPool*, kMemPoolAlloc>> StaticPoolList;
StaticPoolList* gStaticPools = nullptr;
} // namespace

void InitializeStaticBlockPools()
{
    if (gStaticPools == nullptr)
        gStaticPools = NewObjectWithLabel<StaticPoolList>(kMemPoolAlloc);
}

void CleanupStaticBlockPools()
{
    if (gStaticPools == nullptr)
        return;
    for (FixedBlockPool* pool : *gStaticPools)
        DeleteObjectWithLabel(pool, kMemPoolAlloc);
    DeleteObjectWithLabel(gStaticPools, kMemPoolAlloc);
    gStaticPools = nullptr;
}

void RegisterStaticBlockPool(FixedBlockPool* pool)
{
    InitializeStaticBlockPools();
    gStaticPools->push_back(pool);
}

namespace
{
InitCleanupRegistrar gStaticBlockPoolsRegistrar([](void*) { InitializeStaticBlockPools(); },
                                                [](void*) { CleanupStaticBlockPools(); }, 0);
} // namespace

size_t GetStaticBlockPoolCount()
{
    return gStaticPools == nullptr ? 0 : gStaticPools->size();
}
