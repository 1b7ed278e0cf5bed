#include "Runtime/Memory/PointerMap.h"

#include "Runtime/Memory/LowLevelAllocator.h"

PointerMap::PointerMap() : m_TableBytes(sizeof(m_Root))
{
    for (auto& entry : m_Root)
        entry.store(nullptr, std::memory_order_relaxed);
}

PointerMap::~PointerMap()
{
    for (auto& rootEntry : m_Root)
    {
        Middle* middle = rootEntry.load(std::memory_order_relaxed);
        if (middle == nullptr)
            continue;
        for (auto& middleEntry : middle->entries)
        {
            Inner* inner = middleEntry.load(std::memory_order_relaxed);
            if (inner == nullptr)
                continue;
            for (auto& leaf : inner->entries)
                LowLevelAllocator::Free(leaf.load(std::memory_order_relaxed));
            LowLevelAllocator::Free(inner);
        }
        LowLevelAllocator::Free(middle);
    }
}

template <class Table>
Table* PointerMap::Create(std::atomic<Table*>& entry)
{
    // Zeroed memory is a valid table: null entries and clear bits.
    Table* created = static_cast<Table*>(LowLevelAllocator::Calloc(1, sizeof(Table)));
    if (created == nullptr)
        return nullptr;
    Table* table = nullptr;
    if (entry.compare_exchange_strong(table, created, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        m_TableBytes.fetch_add(sizeof(Table), std::memory_order_relaxed);
        return created;
    }
    // Another thread published the table first.
    LowLevelAllocator::Free(created);
    return table;
}

template PointerMap::Middle* PointerMap::Create(std::atomic<Middle*>&);
template PointerMap::Inner* PointerMap::Create(std::atomic<Inner*>&);
template PointerMap::Leaf* PointerMap::Create(std::atomic<Leaf*>&);
