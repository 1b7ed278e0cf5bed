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
Table* PointerMap::Descend(std::atomic<Table*>& entry, bool create)
{
    Table* table = entry.load(std::memory_order_acquire);
    if (table != nullptr || !create)
        return table;
    // Zeroed memory is a valid table: null entries and clear bits.
    Table* created = static_cast<Table*>(LowLevelAllocator::Calloc(1, sizeof(Table)));
    if (created == nullptr)
        return nullptr;
    if (entry.compare_exchange_strong(table, created, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        m_TableBytes.fetch_add(sizeof(Table), std::memory_order_relaxed);
        return created;
    }
    // Another thread published the table first.
    LowLevelAllocator::Free(created);
    return table;
}

std::atomic<uint64_t>* PointerMap::FindWord(const void* ptr, bool create, uint64_t* mask)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(ptr);
    if ((address >> kAddressBits) != 0 || (address & 15) != 0)
        return nullptr;
    Middle* middle = Descend(m_Root[(address >> 36) & ((1u << kRootBits) - 1)], create);
    if (middle == nullptr)
        return nullptr;
    Inner* inner = Descend(middle->entries[(address >> 25) & ((1u << kMiddleBits) - 1)], create);
    if (inner == nullptr)
        return nullptr;
    Leaf* leaf = Descend(inner->entries[(address >> 14) & ((1u << kInnerBits) - 1)], create);
    if (leaf == nullptr)
        return nullptr;
    *mask = uint64_t(1) << ((address >> 4) & 63);
    return &leaf->bits[(address >> 10) & (kLeafWords - 1)];
}

bool PointerMap::Mark(const void* ptr)
{
    uint64_t mask;
    std::atomic<uint64_t>* word = FindWord(ptr, true, &mask);
    if (word == nullptr)
        return false;
    word->fetch_or(mask, std::memory_order_release);
    return true;
}

bool PointerMap::Clear(const void* ptr)
{
    uint64_t mask;
    std::atomic<uint64_t>* word = FindWord(ptr, false, &mask);
    if (word == nullptr || (word->load(std::memory_order_relaxed) & mask) == 0)
        return false;
    return (word->fetch_and(~mask, std::memory_order_acq_rel) & mask) != 0;
}

bool PointerMap::Contains(const void* ptr) const
{
    uint64_t mask;
    std::atomic<uint64_t>* word = const_cast<PointerMap*>(this)->FindWord(ptr, false, &mask);
    return word != nullptr && (word->load(std::memory_order_acquire) & mask) != 0;
}
