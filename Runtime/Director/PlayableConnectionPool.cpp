#include "Runtime/Director/PlayableConnectionPool.h"

#include "Runtime/Memory/MemoryManager.h"

PlayableConnectionPool& GetPlayableConnectionPool()
{
    // Static storage: playables may be made before the director manager and outlive it.
    static PlayableConnectionPool s_Pool;
    return s_Pool;
}

PlayableConnections* PlayableConnectionPool::Allocate(int sizeClass)
{
    auto* block = NewObjectWithLabel<PlayableConnections>(kMemDirector);
    block->sizeClass = sizeClass;
    block->inputs.reserve(ClassCapacity(sizeClass));
    block->outputs.reserve(ClassCapacity(sizeClass));
    m_Created[sizeClass].fetch_add(1, std::memory_order_relaxed);
    return block;
}

PlayableConnections* PlayableConnectionPool::Take(int sizeClass)
{
    auto* block = static_cast<PlayableConnections*>(m_Free[sizeClass].Pop());
    if (block == nullptr)
    {
        block = Allocate(sizeClass);
        m_RanOut.store(1, std::memory_order_relaxed);
    }
    m_InUse[sizeClass].fetch_add(1, std::memory_order_relaxed);
    block->inputs.clear();
    block->outputs.clear();
    return block;
}

void PlayableConnectionPool::Return(PlayableConnections* block)
{
    m_InUse[block->sizeClass].fetch_sub(1, std::memory_order_relaxed);
    m_Free[block->sizeClass].Push(block);
}

PlayableConnections* PlayableConnectionPool::GrowForAppend(PlayableConnections* block)
{
    if (block->sizeClass == kSizeClassCount - 1)
    {
        const size_t doubled = block->Capacity() * 2;
        block->inputs.reserve(doubled);
        block->outputs.reserve(doubled);
        return block;
    }
    PlayableConnections* grown = Take(block->sizeClass + 1);
    grown->inputs.assign(block->inputs.begin(), block->inputs.end());
    grown->outputs.assign(block->outputs.begin(), block->outputs.end());
    Return(block);
    return grown;
}

void PlayableConnectionPool::Refill()
{
    if (m_RanOut.load(std::memory_order_relaxed) == 0)
        return;
    for (int sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass)
    {
        const int created = CreatedCount(sizeClass);
        if (created < 1 || !m_Free[sizeClass].IsEmpty())
            continue;
        const int count = int(float(created) * m_GrowthFactor);
        for (int i = 0; i < count; ++i)
            m_Free[sizeClass].Push(Allocate(sizeClass));
    }
    m_RanOut.store(0, std::memory_order_relaxed);
}

void PlayableConnectionPool::FreePooledBlocks()
{
    for (int sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass)
    {
        LockFreeNode* node = m_Free[sizeClass].PopAll();
        while (node != nullptr)
        {
            LockFreeNode* next = node->next.load(std::memory_order_relaxed);
            DeleteObjectWithLabel(static_cast<PlayableConnections*>(node), kMemDirector);
            m_Created[sizeClass].fetch_sub(1, std::memory_order_relaxed);
            node = next;
        }
    }
}
