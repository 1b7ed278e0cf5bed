#include "Runtime/Memory/PointerMap.h"

#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
struct Index
{
    unsigned root, middle, inner, word, bit;
};

bool Split(const void* ptr, Index& index)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(ptr);
    if ((address >> PointerMap::kAddressBits) != 0 || (address & 15) != 0)
        return false;
    index.root = unsigned(address >> 36) & ((1u << PointerMap::kRootBits) - 1);
    index.middle = unsigned(address >> 25) & ((1u << PointerMap::kMiddleBits) - 1);
    index.inner = unsigned(address >> 14) & ((1u << PointerMap::kInnerBits) - 1);
    index.word = unsigned(address >> 10) & (PointerMap::kLeafWords - 1);
    index.bit = unsigned(address >> 4) & 63;
    return true;
}
}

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
            for (Leaf* leaf : inner->entries)
                LowLevelAllocator::Free(leaf);
            LowLevelAllocator::Free(inner);
        }
        LowLevelAllocator::Free(middle);
    }
}

PointerMap::Middle* PointerMap::GetMiddle(unsigned index, bool create)
{
    Middle* middle = m_Root[index].load(std::memory_order_acquire);
    if (middle != nullptr || !create)
        return middle;
    Middle* created = static_cast<Middle*>(LowLevelAllocator::Calloc(1, sizeof(Middle)));
    if (created == nullptr)
        return nullptr;
    if (m_Root[index].compare_exchange_strong(middle, created, std::memory_order_acq_rel))
    {
        m_TableBytes.fetch_add(sizeof(Middle), std::memory_order_relaxed);
        return created;
    }
    LowLevelAllocator::Free(created);
    return middle;
}

bool PointerMap::Mark(const void* ptr)
{
    Index index;
    if (!Split(ptr, index))
        return false;
    Middle* middle = GetMiddle(index.root, true);
    if (middle == nullptr)
        return false;
    std::atomic<Inner*>& innerEntry = middle->entries[index.middle];
    Inner* inner = innerEntry.load(std::memory_order_relaxed);
    const bool newInner = inner == nullptr;
    if (newInner)
    {
        inner = static_cast<Inner*>(LowLevelAllocator::Calloc(1, sizeof(Inner)));
        if (inner == nullptr)
            return false;
    }
    Leaf*& leaf = inner->entries[index.inner];
    if (leaf == nullptr)
    {
        leaf = static_cast<Leaf*>(LowLevelAllocator::Calloc(1, sizeof(Leaf)));
        if (leaf == nullptr)
        {
            if (newInner)
                LowLevelAllocator::Free(inner);
            return false;
        }
        m_TableBytes.fetch_add(sizeof(Leaf), std::memory_order_relaxed);
    }
    if (newInner)
    {
        m_TableBytes.fetch_add(sizeof(Inner), std::memory_order_relaxed);
        innerEntry.store(inner, std::memory_order_release);
    }
    const uint64_t mask = uint64_t(1) << index.bit;
    if (leaf->bits[index.word] & mask)
        return true;
    leaf->bits[index.word] |= mask;
    ++leaf->count;
    ++inner->count;
    return true;
}

bool PointerMap::Clear(const void* ptr)
{
    Index index;
    if (!Split(ptr, index))
        return false;
    Middle* middle = GetMiddle(index.root, false);
    if (middle == nullptr)
        return false;
    std::atomic<Inner*>& innerEntry = middle->entries[index.middle];
    Inner* inner = innerEntry.load(std::memory_order_relaxed);
    if (inner == nullptr)
        return false;
    Leaf*& leaf = inner->entries[index.inner];
    if (leaf == nullptr)
        return false;
    const uint64_t mask = uint64_t(1) << index.bit;
    if ((leaf->bits[index.word] & mask) == 0)
        return false;
    leaf->bits[index.word] &= ~mask;
    if (--leaf->count == 0)
    {
        LowLevelAllocator::Free(leaf);
        leaf = nullptr;
        m_TableBytes.fetch_sub(sizeof(Leaf), std::memory_order_relaxed);
    }
    if (--inner->count == 0)
    {
        innerEntry.store(nullptr, std::memory_order_relaxed);
        LowLevelAllocator::Free(inner);
        m_TableBytes.fetch_sub(sizeof(Inner), std::memory_order_relaxed);
    }
    return true;
}

bool PointerMap::Contains(const void* ptr) const
{
    Index index;
    if (!Split(ptr, index))
        return false;
    const Middle* middle = m_Root[index.root].load(std::memory_order_acquire);
    if (middle == nullptr)
        return false;
    const Inner* inner = middle->entries[index.middle].load(std::memory_order_acquire);
    if (inner == nullptr)
        return false;
    const Leaf* leaf = inner->entries[index.inner];
    return leaf != nullptr && (leaf->bits[index.word] >> index.bit & 1) != 0;
}
