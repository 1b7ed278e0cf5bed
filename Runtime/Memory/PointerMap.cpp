#include "Runtime/Memory/PointerMap.h"

#include <cstring>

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

PointerMap::PointerMap() : m_Count(0), m_TableBytes(sizeof(m_Root)), m_SpareMiddle(nullptr), m_SpareInner(nullptr), m_SpareLeaf(nullptr)
{
    std::memset(m_Root, 0, sizeof(m_Root));
}

PointerMap::~PointerMap()
{
    for (Middle* middle : m_Root)
    {
        if (middle == nullptr)
            continue;
        for (Inner* inner : middle->entries)
        {
            if (inner == nullptr)
                continue;
            for (Leaf* leaf : inner->entries)
                LowLevelAllocator::Free(leaf);
            LowLevelAllocator::Free(inner);
        }
        LowLevelAllocator::Free(middle);
    }
    LowLevelAllocator::Free(m_SpareMiddle);
    LowLevelAllocator::Free(m_SpareInner);
    LowLevelAllocator::Free(m_SpareLeaf);
}

template <class Table>
Table* PointerMap::TakeTable(Table*& spare)
{
    Table* table = static_cast<Table*>(LowLevelAllocator::Calloc(1, sizeof(Table)));
    if (table == nullptr)
    {
        table = spare;
        spare = nullptr;
    }
    if (table != nullptr)
        m_TableBytes += sizeof(Table);
    return table;
}

template <class Table>
void PointerMap::ReleaseTable(Table* table, Table*& spare)
{
    m_TableBytes -= sizeof(Table);
    if (spare == nullptr)
    {
        std::memset(table, 0, sizeof(Table));
        spare = table;
        return;
    }
    LowLevelAllocator::Free(table);
}

bool PointerMap::ReserveSpares()
{
    if (m_SpareMiddle == nullptr)
        m_SpareMiddle = static_cast<Middle*>(LowLevelAllocator::Calloc(1, sizeof(Middle)));
    if (m_SpareInner == nullptr)
        m_SpareInner = static_cast<Inner*>(LowLevelAllocator::Calloc(1, sizeof(Inner)));
    if (m_SpareLeaf == nullptr)
        m_SpareLeaf = static_cast<Leaf*>(LowLevelAllocator::Calloc(1, sizeof(Leaf)));
    return m_SpareMiddle != nullptr && m_SpareInner != nullptr && m_SpareLeaf != nullptr;
}

bool PointerMap::Mark(const void* ptr)
{
    Index index;
    if (!Split(ptr, index))
        return false;
    Middle*& middle = m_Root[index.root];
    const bool newMiddle = middle == nullptr;
    if (newMiddle && (middle = TakeTable(m_SpareMiddle)) == nullptr)
        return false;
    Inner*& inner = middle->entries[index.middle];
    const bool newInner = inner == nullptr;
    if (newInner && (inner = TakeTable(m_SpareInner)) == nullptr)
    {
        if (newMiddle)
        {
            ReleaseTable(middle, m_SpareMiddle);
            middle = nullptr;
        }
        return false;
    }
    Leaf*& leaf = inner->entries[index.inner];
    if (leaf == nullptr && (leaf = TakeTable(m_SpareLeaf)) == nullptr)
    {
        if (newInner)
        {
            ReleaseTable(inner, m_SpareInner);
            inner = nullptr;
        }
        if (newMiddle)
        {
            ReleaseTable(middle, m_SpareMiddle);
            middle = nullptr;
        }
        return false;
    }
    const uint64_t mask = uint64_t(1) << index.bit;
    if (leaf->bits[index.word] & mask)
        return true;
    leaf->bits[index.word] |= mask;
    ++leaf->count;
    ++inner->count;
    ++middle->count;
    ++m_Count;
    return true;
}

void PointerMap::Clear(const void* ptr)
{
    Index index;
    if (!Split(ptr, index))
        return;
    Middle*& middle = m_Root[index.root];
    if (middle == nullptr)
        return;
    Inner*& inner = middle->entries[index.middle];
    if (inner == nullptr)
        return;
    Leaf*& leaf = inner->entries[index.inner];
    if (leaf == nullptr)
        return;
    const uint64_t mask = uint64_t(1) << index.bit;
    if ((leaf->bits[index.word] & mask) == 0)
        return;
    leaf->bits[index.word] &= ~mask;
    --m_Count;
    if (--leaf->count == 0)
    {
        ReleaseTable(leaf, m_SpareLeaf);
        leaf = nullptr;
    }
    if (--inner->count == 0)
    {
        ReleaseTable(inner, m_SpareInner);
        inner = nullptr;
    }
    if (--middle->count == 0)
    {
        ReleaseTable(middle, m_SpareMiddle);
        middle = nullptr;
    }
}

bool PointerMap::Contains(const void* ptr) const
{
    Index index;
    if (!Split(ptr, index))
        return false;
    const Middle* middle = m_Root[index.root];
    if (middle == nullptr)
        return false;
    const Inner* inner = middle->entries[index.middle];
    if (inner == nullptr)
        return false;
    const Leaf* leaf = inner->entries[index.inner];
    return leaf != nullptr && (leaf->bits[index.word] >> index.bit & 1) != 0;
}
